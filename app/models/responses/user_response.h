#pragma once
// The user as the web service's user endpoints give it.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct UserResponse {
    std::string username;
    std::string name;
    std::string email;
    bool verified = false;
    DateTime timeCreated{};
    std::optional<std::string> profileThumbnailUrl{};
    std::optional<std::string> profilePictureUrl{};
    std::optional<std::int64_t> selectedDrumKitId{};  // the web service's id of the selected kit

    // Further keys are ignored. Fails with ResponseFormatError.
    static UserResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const UserResponse&) const = default;
};

}  // namespace kelvanto
