#pragma once
// The player's drum kit presets from the web service, and the upload of a kit's settings.

#include "models/requests/drum_kit_update_request.h"
#include "models/responses/json_fields.h"
#include "runtime/Task.h"
#include "services/account_holders.h"
#include "services/api/http_request.h"

#include <cstdint>

namespace kelvanto {

class DrumKitApiService {
public:
    // GET "/drumkits", then handleDrumKitResponse with the body.
    static runtime::Task<void> getDrumKits(DrumKitHolder& drumKitHolder);

    // Stores the kits of a "/drumkits" body (a JSON list) and starts the holder's update with the
    // stored rows without waiting for it. An empty list changes nothing. Every kit is read before
    // any is stored, so a body with one malformed kit stores none.
    static runtime::Task<void> handleDrumKitResponse(Json body, DrumKitHolder& drumKitHolder);

    // PUT "/drumkits/<backend id>/settings?applyToAll=true|false" with the settings; the answer
    // is ignored. The change's request was queued with the local change (settingsUpload): it is
    // sent now, or after the older changes of the kit's settings still waiting in the queue.
    static runtime::Task<void> updateDrumKit(std::int64_t backendId, bool applyToAll, DrumKitUpdateRequest request);
    // The request updateDrumKit sends, as the offline queue stores it.
    static RequestOptions settingsUpload(std::int64_t backendId, bool applyToAll, const DrumKitUpdateRequest& request);
};

}  // namespace kelvanto
