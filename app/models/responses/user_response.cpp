#include "models/responses/user_response.h"

namespace kelvanto {

UserResponse UserResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "UserResponse");
    return {
        .username = fields.text("username"),
        .name = fields.text("name"),
        .email = fields.text("email"),
        .verified = fields.boolean("verified"),
        .timeCreated = fields.dateTime("timeCreated"),
        .profileThumbnailUrl = fields.optionalText("profileThumbnailUrl"),
        .profilePictureUrl = fields.optionalText("profilePictureUrl"),
        .selectedDrumKitId = fields.optionalInteger("selectedDrumKitId"),
    };
}

}  // namespace kelvanto
