#pragma once
// The player's drum kit presets from the web service, and the upload of a kit's settings.

#include "models/requests/drum_kit_update_request.h"
#include "models/responses/json_fields.h"
#include "runtime/Task.h"
#include "services/account_holders.h"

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
    // is ignored. Without a response the request is queued to be sent again later.
    static runtime::Task<void> updateDrumKit(std::int64_t backendId, bool applyToAll, DrumKitUpdateRequest request);
};

}  // namespace kelvanto
