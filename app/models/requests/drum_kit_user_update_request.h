#pragma once
// The body that selects the player's drum kit on the web service: the kit's web id.

#include <nlohmann/json.hpp>

#include <cstdint>

namespace kelvanto {

struct DrumKitUserUpdateRequest {
    std::int64_t id = 0;  // the backend id of the chosen DrumKit row

    nlohmann::json toJson() const { return {{"id", id}}; }
    bool operator==(const DrumKitUserUpdateRequest&) const = default;
};

}  // namespace kelvanto
