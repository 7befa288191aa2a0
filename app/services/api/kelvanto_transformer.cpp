/*
 * Copies the account fields of a web service answer into a fresh user row, one by one, and turns
 * the verified flag into the number 1 or 0.
 */
#include "services/api/kelvanto_transformer.h"

namespace kelvanto {

User KelvantoTransformer::transformUser(const UserResponse& response)
{
    User user;
    user.username = response.username;
    user.name = response.name;
    user.email = response.email;
    user.verified = response.verified ? 1 : 0;
    user.timeCreated = response.timeCreated;
    user.profileThumbnailUrl = response.profileThumbnailUrl;
    user.profilePictureUrl = response.profilePictureUrl;
    user.selectedDrumKitId = response.selectedDrumKitId;
    return user;
}

}  // namespace kelvanto
