#pragma once
// The signed-in player's record as the user endpoints ("/users/self") return it.

#include "models/database/date_time.h"
#include "models/responses/json_fields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct UserResponse {
    std::string username{};
    std::string name{};
    std::string email{};
    bool verified = false;
    DateTime timeCreated{};
    std::optional<std::string> profileThumbnailUrl{};
    std::optional<std::string> profilePictureUrl{};
    // The web service's id of the selected kit, not the local one.
    std::optional<std::int64_t> selectedDrumKitId{};

    // Keys beyond the ones above are ignored.
    static UserResponse fromJson(const Json& json);
    bool operator==(const UserResponse&) const = default;
};

}  // namespace kelvanto
