#pragma once
// The web service's token set and its place in the secure credential store ("tokenString"), kept
// with the address of the web service that issued it: present for the service's address means
// signed in there. A token set is never read for another address, so it is never sent to another
// service. Neither token ever reaches a log line or an error text.

#include "models/database/date_time.h"
#include "models/responses/json_fields.h"
#include "runtime/Task.h"

#include <chrono>
#include <optional>
#include <string>

namespace kelvanto {

struct Tokens {
    std::string refreshToken;
    DateTime refreshTokenExpiration;
    std::string accessToken;
    DateTime accessTokenExpiration;

    // Exactly the four keys; the expirations are ISO-8601 texts. Fails with ResponseFormatError.
    static Tokens fromJson(const Json& json);
    Json toJson() const;

    bool accessTokenValidAt(std::chrono::system_clock::time_point now) const;
    bool refreshTokenValidAt(std::chrono::system_clock::time_point now) const;
};

// The answer of "/security/get-access-token": both keys required.
struct RefreshTokenResponse {
    std::string accessToken;
    DateTime accessTokenExpiration;

    static RefreshTokenResponse fromJson(const Json& json);
};

// The token set stored for the web service at `serviceAddress` (a base URL), or nothing when
// signed out there. A stored text that is not a token set fails with ResponseFormatError.
runtime::Task<std::optional<Tokens>> readStoredTokens(std::string serviceAddress);
// Stores the token set that the web service at `serviceAddress` issued, in place of any other.
runtime::Task<void> storeTokens(std::string serviceAddress, Tokens tokens);
// The same as readStoredTokens, but nothing also when the stored text is not a token set (for
// those that then act as if signed out).
runtime::Task<std::optional<Tokens>> readUsableStoredTokens(std::string serviceAddress);

}  // namespace kelvanto
