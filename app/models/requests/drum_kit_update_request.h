#pragma once
// The body that uploads a change of a kit's settings: only the settings that change are set, the
// others go as null.

#include <nlohmann/json.hpp>

#include <optional>

namespace kelvanto {

struct DrumKitUpdateRequest {
    std::optional<bool> leftHanded{};
    std::optional<bool> useHiHatGesture{};
    std::optional<bool> useSnareGesture{};
    std::optional<bool> useRideGesture{};

    // All four keys always, in this order, an unset one as null.
    nlohmann::ordered_json toJson() const
    {
        const auto value = [](const std::optional<bool>& setting) {
            return setting ? nlohmann::ordered_json(*setting) : nlohmann::ordered_json(nullptr);
        };
        return {{"leftHanded", value(leftHanded)},
                {"useHiHatGesture", value(useHiHatGesture)},
                {"useSnareGesture", value(useSnareGesture)},
                {"useRideGesture", value(useRideGesture)}};
    }
    bool operator==(const DrumKitUpdateRequest&) const = default;
};

}  // namespace kelvanto
