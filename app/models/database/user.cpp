/*
 * Copies the user between its struct and a row map keyed by column name. Each field is optional,
 * so reading uses the optional readers throughout and writing passes each value through
 * columnValue.
 */
#include "models/database/user.h"

namespace kelvanto {

User User::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "users");
    return {
        .id = columns.optionalInteger("id"),
        .username = columns.optionalText("username"),
        .name = columns.optionalText("name"),
        .email = columns.optionalText("email"),
        .verified = columns.optionalInteger("verified"),
        .timeCreated = columns.optionalDateTime("time_created"),
        .profileThumbnailUrl = columns.optionalText("profile_thumbnail_url"),
        .profilePictureUrl = columns.optionalText("profile_picture_url"),
        .selectedDrumKitId = columns.optionalInteger("selected_drum_kit_id"),
    };
}

// The keys must match the names fromJson reads. selectedDrumKitId is written as it stands, so it
// must already hold the local kit id when the row is stored.
ColumnMap User::toJson() const
{
    return {
        {"id", columnValue(id)},
        {"username", columnValue(username)},
        {"name", columnValue(name)},
        {"email", columnValue(email)},
        {"verified", columnValue(verified)},
        {"time_created", columnValue(timeCreated)},
        {"profile_thumbnail_url", columnValue(profileThumbnailUrl)},
        {"profile_picture_url", columnValue(profilePictureUrl)},
        {"selected_drum_kit_id", columnValue(selectedDrumKitId)},
    };
}

}  // namespace kelvanto
