/*
 * Converts the token set between JSON text and typed fields, and moves it in and out of the secure
 * store under one key and the service's address. A missing entry gives nothing, while text that is
 * no token set throws. Only the lenient reader turns that failure into nothing as well.
 */
#include "services/api/tokens.h"

#include "runtime/BoundedJson.h"
#include "services/platform/platform_services.h"

namespace kelvanto {

namespace {

// Parses the text without quoting it: a token set that does not parse must not end up in a log.
Json parseTokenText(const std::string& text)
{
    Json json = runtime::parseBoundedJson<Json>(text);
    if (json.is_discarded())
        throw ResponseFormatError("Tokens: the stored token set is not JSON");
    return json;
}

}  // namespace

Tokens Tokens::fromJson(const Json& json)
{
    if (!json.is_object())
        throw ResponseFormatError("Tokens: the token set is not a JSON object");
    const JsonFields fields(json, "Tokens");
    return Tokens{fields.text("refreshToken"), fields.dateTime("refreshTokenExpiration"), fields.text("accessToken"),
                  fields.dateTime("accessTokenExpiration")};
}

Json Tokens::toJson() const
{
    return Json{{"refreshToken", refreshToken},
                {"refreshTokenExpiration", refreshTokenExpiration.toIso8601()},
                {"accessToken", accessToken},
                {"accessTokenExpiration", accessTokenExpiration.toIso8601()}};
}

bool Tokens::accessTokenValidAt(std::chrono::system_clock::time_point now) const
{
    return accessTokenExpiration.toTimePoint() > now;
}

bool Tokens::refreshTokenValidAt(std::chrono::system_clock::time_point now) const
{
    // Inclusive, unlike the access token's test: with both expiring at 12:00:00, at exactly that
    // moment the access token counts as expired and the refresh token still as valid.
    return refreshTokenExpiration.toTimePoint() >= now;
}

// Holds no refresh token, so whoever takes the new access token has to keep the refresh token and
// its expiration from the set already held.
RefreshTokenResponse RefreshTokenResponse::fromJson(const Json& json)
{
    if (!json.is_object())
        throw ResponseFormatError("RefreshTokenResponse: the answer is not a JSON object");
    const JsonFields fields(json, "RefreshTokenResponse");
    return RefreshTokenResponse{fields.text("accessToken"), fields.dateTime("accessTokenExpiration")};
}

runtime::Task<std::optional<Tokens>> readStoredTokens(std::string serviceAddress)
{
    const std::optional<std::string> text =
        co_await platform::platformServices().secureStore.read(platform::tokenStringKey, std::move(serviceAddress));
    if (!text)
        co_return std::nullopt;
    co_return Tokens::fromJson(parseTokenText(*text));
}

runtime::Task<std::optional<Tokens>> readUsableStoredTokens(std::string serviceAddress)
{
    try {
        // Awaited inside the try, because the failure surfaces here only when the task is awaited.
        // Failures of other types still reach the caller.
        co_return co_await readStoredTokens(std::move(serviceAddress));
    } catch (const ResponseFormatError&) {
        co_return std::nullopt;
    }
}

runtime::Task<void> storeTokens(std::string serviceAddress, Tokens tokens)
{
    co_await platform::platformServices().secureStore.write(platform::tokenStringKey, std::move(serviceAddress),
                                                            tokens.toJson().dump());
}

}  // namespace kelvanto
