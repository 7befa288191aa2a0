/*
 * Converts a user between JSON and a record. Reading rejects anything but an object, then fills
 * the members one by one; writing gives the creation time as ISO 8601 text.
 */
#include "models/responses/user_response.h"

namespace kelvanto {

UserResponse UserResponse::fromJson(const Json& json)
{
    // Checked before any member is read, so an array or a null answer fails with this message.
    if (!json.is_object())
        throw ResponseFormatError("UserResponse: the user is not a JSON object");
    const JsonFields fields(json, "UserResponse");
    UserResponse user;
    user.username = fields.text("username");
    user.name = fields.text("name");
    user.email = fields.text("email");
    user.verified = fields.boolean("verified");
    user.timeCreated = fields.dateTime("timeCreated");
    user.profileThumbnailUrl = fields.optionalText("profileThumbnailUrl");
    user.profilePictureUrl = fields.optionalText("profilePictureUrl");
    // A missing or null id leaves the member empty, which keeps "no kit selected" apart from an id
    // of 0.
    if (const auto kit = json.find("selectedDrumKitId"); kit != json.end() && !kit->is_null())
        user.selectedDrumKitId = fields.integer("selectedDrumKitId");
    return user;
}

Json UserResponse::toJson() const
{
    return Json{{"username", username},
                {"name", name},
                {"email", email},
                {"verified", verified},
                {"timeCreated", timeCreated.toIso8601()},
                {"profileThumbnailUrl", orNull(profileThumbnailUrl)},
                {"profilePictureUrl", orNull(profilePictureUrl)},
                {"selectedDrumKitId", orNull(selectedDrumKitId)}};
}

}  // namespace kelvanto
