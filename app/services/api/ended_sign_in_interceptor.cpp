/*
 * Ends the local sign-in when a request that carried an access token is refused as
 * "not-logged-in". The token is taken from the failed request and handed to the ApiClient, and the
 * failure itself is left unanswered.
 */
#include "services/api/ended_sign_in_interceptor.h"

#include "services/api/api_client.h"
#include "services/api/error_response.h"

namespace kelvanto {

runtime::Task<std::optional<HttpResponse>> EndedSignInInterceptor::onError(std::exception_ptr failure,
                                                                           const RequestOptions& request)
{
    // The request's flag is tested first, so the sign-out request is passed on without parsing its
    // error body.
    if (request.callerEndsSignIn || !isForbiddenBecause(failure, FormValidationState::notLoggedIn))
        co_return std::nullopt;
    // The token the refused request really carried: a repeat after a refresh carries a newer one.
    std::string sentToken;
    try {
        std::rethrow_exception(failure);
    } catch (const HttpRequestError& error) {
        const auto header = error.request().headers.find(authenticationHeader);
        if (header != error.request().headers.end())
            sentToken = header->second;
    } catch (...) {
    }
    if (sentToken.empty())
        co_return std::nullopt;
    co_await api_.endSignIn(std::move(sentToken), "the web service no longer knows it (\"not-logged-in\")");
    co_return std::nullopt;
}

}  // namespace kelvanto
