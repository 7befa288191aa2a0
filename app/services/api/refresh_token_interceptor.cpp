/*
 * Recovers a request that failed because its access token had expired. onError() reads the stored
 * tokens and then either repeats with the stored token, refreshes and repeats, or ends the
 * sign-in. The flags in request.repeat travel with the repeated request and decide which of these
 * steps is still open to it. An empty result leaves the original failure in place.
 */
#include "services/api/refresh_token_interceptor.h"

#include "services/api/api_client.h"
#include "services/api/error_response.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

namespace {

constexpr const char* refreshPath = "/security/get-access-token";

}  // namespace

runtime::Task<std::optional<HttpResponse>> RefreshTokenInterceptor::onError(std::exception_ptr failure,
                                                                            const RequestOptions& request)
{
    if (!isForbiddenBecause(failure, FormValidationState::tokenExpired))
        co_return std::nullopt;

    const std::optional<Tokens> tokens = co_await readUsableStoredTokens(api_.baseUrl());
    if (!tokens)
        co_return std::nullopt;

    const auto now = clock_();
    // Another request refreshed the token meanwhile (or the clocks disagree): one repeat with the
    // stored token, unless this request was already given a fresh one.
    if (tokens->accessTokenValidAt(now) && !request.repeat.repeatedWithStoredToken && !request.repeat.refreshed) {
        RequestOptions again = request;
        again.repeat.repeatedWithStoredToken = true;
        co_return co_await repeat(std::move(again), tokens->accessToken);
    }
    // When the service rejects a token that looks valid here, the request goes out again with the
    // stored token, then once more after a refresh, and a third such failure ends here.
    if (request.repeat.refreshed)
        co_return std::nullopt;

    if (!tokens->refreshTokenValidAt(now)) {
        co_await api_.endSignIn(tokens->accessToken, "the sign-in has expired");
        co_return std::nullopt;
    }

    if (!co_await refreshOnce(*tokens))
        co_return std::nullopt;
    // Read again, because the refresh reports only success and the new token is in the store.
    const std::optional<Tokens> refreshed = co_await readUsableStoredTokens(api_.baseUrl());
    if (!refreshed)
        co_return std::nullopt;
    RequestOptions again = request;
    again.repeat.refreshed = true;
    co_return co_await repeat(std::move(again), refreshed->accessToken);
}

runtime::Task<bool> RefreshTokenInterceptor::refreshOnce(Tokens tokens)
{
    // Every request that fails while a refresh is under way waits for that one refresh.
    if (!refreshUnderWay_.isValid() || refreshUnderWay_.isDone())
        refreshUnderWay_ = refresh(std::move(tokens));
    // A copy of its own, since a later call may replace the member while this one waits.
    const runtime::Task<void> underWay = refreshUnderWay_;
    try {
        co_await underWay;
        co_return true;
    } catch (const std::exception& failure) {
        // The failure turns into false, so the caller passes on the request's own failure and not
        // that of the refresh.
        juce::Logger::writeToLog(juce::String("the access token could not be refreshed: ") + failure.what());
        co_return false;
    }
}

runtime::Task<void> RefreshTokenInterceptor::refresh(Tokens tokens)
{
    RequestOptions request;
    request.method = "POST";
    request.path = refreshPath;
    request.body = Json{{"refreshToken", tokens.refreshToken}};
    const HttpResponse response = co_await api_.client().send(std::move(request));
    const RefreshTokenResponse answer = RefreshTokenResponse::fromJson(response.data);

    // A sign-out (or another sign-in) while the refresh was under way wins: its token set is not
    // overwritten with the old account's.
    const std::optional<Tokens> stored = co_await readStoredTokens(api_.baseUrl());
    // The refresh token identifies the sign-in: a missing or different one means the answer
    // belongs to a sign-in that is over.
    if (!stored || stored->refreshToken != tokens.refreshToken)
        throw runtime::Error(runtime::ErrorKind::other, "the sign-in changed while the access token was being refreshed");

    // Starts from the stored set, so the refresh token stays and only the access token and its
    // expiration change.
    Tokens updated = *stored;
    updated.accessToken = answer.accessToken;
    updated.accessTokenExpiration = answer.accessTokenExpiration;
    co_await storeTokens(api_.baseUrl(), std::move(updated));
    co_await api_.getTokenHeaders();
}

runtime::Task<HttpResponse> RefreshTokenInterceptor::repeat(RequestOptions request, std::string accessToken)
{
    // Replaces the outdated token the copied request still carries.
    request.headers[authenticationHeader] = std::move(accessToken);
    co_return co_await api_.authClient().send(std::move(request));
}

}  // namespace kelvanto
