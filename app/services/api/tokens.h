#pragma once
// The web service's token set and its place in the secure credential store ("tokenString"):
// present means signed in. Neither token ever reaches a log line or an error text.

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

// The stored token set, or nothing when signed out. A stored text that is not a token set fails
// with ResponseFormatError.
runtime::Task<std::optional<Tokens>> readStoredTokens();
runtime::Task<void> storeTokens(Tokens tokens);
// The same, but nothing also when the stored text is not a token set (for those that then act as
// if signed out).
runtime::Task<std::optional<Tokens>> readUsableStoredTokens();

}  // namespace kelvanto
