/*
 * Puts the access token stored for this service address on a request, replacing a header of that
 * name it already has.
 */
#include "services/api/header_interceptor.h"

#include "services/api/api_client.h"
#include "services/api/tokens.h"

namespace kelvanto {

runtime::Task<void> HeaderInterceptor::onRequest(RequestOptions& request)
{
    const std::optional<Tokens> tokens = co_await readUsableStoredTokens(serviceAddress_);
    if (!tokens)
        co_return;
    request.headers[authenticationHeader] = tokens->accessToken;
}

}  // namespace kelvanto
