/*
 * Fetches the library list with the authenticated client, then hands its data to the database
 * service; a failed fetch leaves the store untouched.
 */
#include "services/api/library_api_service.h"

#include "services/api/api_client.h"
#include "services/api/handle_api_error.h"
#include "services/database/library_database_service.h"

namespace kelvanto {

runtime::Task<void> LibraryApiService::getLibraries()
{
    auto response = co_await withApiErrors(ApiClient::instance().authClient().get("/libraries"));
    co_await LibraryDatabaseService::updateLibrariesIfNeeded(std::move(response.data));
}

}  // namespace kelvanto
