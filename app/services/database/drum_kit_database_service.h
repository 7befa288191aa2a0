#pragma once
// The drum kit presets in the local database: the selected kit's pads as the document the host
// sends to the sensors, the kit picture's parts, the per-kit settings the player changes, and the
// import of the kits that the web service returns.

#include "models/database/drum_kit.h"
#include "models/responses/drum_kit_response.h"
#include "runtime/Task.h"
#include "services/api/http_request.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// The per-kit settings the player can change; each is stored as 1 or 0 in its drum_kits column.
enum class DrumKitSettingType { handedness, hiHatGesture, snareGesture, rideGesture };

// One part of the kit picture.
struct DrumKitItem {
    std::int64_t padId = 0;
    std::string soundName{};
    std::string padType{};
    double x = 0.0;  // horizontal position, a fraction of the picture's width
    double y = 0.0;  // vertical position, a fraction of the picture's height
    std::int64_t midiNote = 0;
    std::string imageFile{};
    std::int64_t zIndex = 0;  // stacking order

    bool operator==(const DrumKitItem&) const = default;
};

class DrumKitDatabaseService {
public:
    // The host's reverb mix, the same for every kit.
    static constexpr double reverbWetDryValue = 0.15;

    // Every stored kit, ordered by preset_id.
    static runtime::Task<std::vector<DrumKit>> getDrumKits();

    // The selected kit's pads as the compact JSON list the host hands to the sensors
    // (DrumKitPadsJson); "[]" when the kit has no playable pad. adjustedJazzKit moves the Jazz
    // kit's floor tom to note 41 and leaves its note-57 crash out, for songs that need it.
    static runtime::Task<std::string> getSelectedDrumKit(bool adjustedJazzKit = false);

    // The selected kit's parts for the kit picture, one per pad and sound.
    static runtime::Task<std::vector<DrumKitItem>> getDrumKitItems(bool adjustedJazzKit = false);

    // The web service's id of the selected kit; fails when that kit is not stored.
    static runtime::Task<std::int64_t> getSelectedDrumKitBackendId();

    static runtime::Task<double> getReverbWetDryValue();

    // Sets each given setting to 1 or 0 on the kits whose local ids are listed, and queues the
    // change's upload to the web service in the same transaction, so that neither is kept
    // without the other.
    static runtime::Task<void> updateDrumKitSetting(std::map<DrumKitSettingType, bool> settings,
                                                    std::vector<std::int64_t> drumKitIds,
                                                    std::optional<RequestOptions> upload = std::nullopt);

    // Stores the web service's kits with their pads and pad sounds. A kit whose preset_id is
    // already stored updates that row in place and keeps its id; another is added. Completes with
    // one kit per response, in response order, each with its local id.
    static runtime::Task<std::vector<DrumKit>> insertDrumKits(std::vector<DrumKitResponse> kits);

    // The drum_kits column of a setting.
    static const char* columnOf(DrumKitSettingType setting);
};

}  // namespace kelvanto
