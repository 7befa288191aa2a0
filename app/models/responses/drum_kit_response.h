#pragma once
// A drum kit preset as the web service's "/drumkits" answer gives it, with its pads.

#include "models/database/date_time.h"
#include "models/responses/json_fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

struct PadResponse {
    std::int64_t id = 0;
    std::string type{};  // "Foot", "HandRow1" or "HandRow2"
    double pitch = 0.0;
    double ccPitch = 0.0;
    double yaw = 0.0;
    double screenX = 0.0;
    double screenY = 0.0;
    std::int64_t zIndex = 0;
    std::vector<std::int64_t> soundIds{};
    std::int64_t libraryId = 0;

    static PadResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const PadResponse&) const = default;
};

struct DrumKitResponse {
    std::int64_t id = 0;  // the kit's id on the web service, its backend id locally
    std::optional<std::string> userId{};
    std::string kelvantoVersion{};
    std::string name{};
    std::int64_t libraryId = 0;
    std::int64_t presetId = 0;  // server kits meet local kits by it
    bool useHiHatGesture = false;
    bool useSnareGesture = false;
    bool useRideGesture = false;
    bool leftHanded = false;
    DateTime created{};
    DateTime updated{};
    DateTime accessed{};
    std::vector<PadResponse> pads{};

    static DrumKitResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const DrumKitResponse&) const = default;
};

}  // namespace kelvanto
