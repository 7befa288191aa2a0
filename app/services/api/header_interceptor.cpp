#include "services/api/header_interceptor.h"

#include "services/api/api_client.h"
#include "services/api/tokens.h"
#include "services/database/sync_database_service.h"

namespace kelvanto {

runtime::Task<void> HeaderInterceptor::onRequest(RequestOptions& request)
{
    const auto generation = SyncDatabaseService::queueGeneration();
    const std::optional<Tokens> tokens = co_await readUsableStoredTokens(serviceAddress_);
    if (!tokens)
        co_return;
    request.headers[authenticationHeader] = tokens->accessToken;
    request.queueGeneration = generation;
}

}  // namespace kelvanto
