/*
 * Downloads the player's drum kits and builds and sends changes of a kit's settings. A download
 * passes through withApiErrors, becomes records, and is written to the database; the holder then
 * gets the rows the database returned, not the downloaded records. An upload is built by
 * settingsUpload alone, so the request sent by updateDrumKit matches the one kept in the offline
 * queue.
 */
#include "services/api/drum_kit_api_service.h"

#include "models/responses/drum_kit_response.h"
#include "services/api/api_client.h"
#include "services/api/handle_api_error.h"
#include "services/api/sync_api_service.h"
#include "services/database/drum_kit_database_service.h"

#include <string>
#include <vector>

namespace kelvanto {

runtime::Task<void> DrumKitApiService::getDrumKits(DrumKitHolder& drumKitHolder)
{
    auto response = co_await withApiErrors(ApiClient::instance().authClient().get("/drumkits"));
    co_await handleDrumKitResponse(std::move(response.data), drumKitHolder);
}

runtime::Task<void> DrumKitApiService::handleDrumKitResponse(Json body, DrumKitHolder& drumKitHolder)
{
    // A list of one kit is stored like a longer one: an account with a single kit must still
    // find it stored after signing in.
    auto kits = recordsOf<DrumKitResponse>(body, "drum kits");
    if (kits.empty())
        co_return;
    auto stored = co_await DrumKitDatabaseService::insertDrumKits(std::move(kits));
    (void)drumKitHolder.updateDrumKits(std::move(stored));
}

RequestOptions DrumKitApiService::settingsUpload(std::int64_t backendId, bool applyToAll, const DrumKitUpdateRequest& request)
{
    RequestOptions upload;
    upload.method = "PUT";
    // The flag is written out as a word: backend id 7 with applyToAll false gives
    // "/drumkits/7/settings?applyToAll=false".
    upload.path = "/drumkits/" + std::to_string(backendId) + "/settings?applyToAll=" + (applyToAll ? "true" : "false");
    upload.body = request.toJson();
    return upload;
}

runtime::Task<void> DrumKitApiService::updateDrumKit(std::int64_t backendId, bool applyToAll, DrumKitUpdateRequest request)
{
    co_await SyncApiService::sendChange(settingsUpload(backendId, applyToAll, request));
}

}  // namespace kelvanto
