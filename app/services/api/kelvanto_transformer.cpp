#include "services/api/kelvanto_transformer.h"

namespace kelvanto {

User KelvantoTransformer::transformUser(const UserResponse& response)
{
    return {
        .id = std::nullopt,
        .username = response.username,
        .name = response.name,
        .email = response.email,
        .verified = response.verified ? 1 : 0,
        .timeCreated = response.timeCreated,
        .profileThumbnailUrl = response.profileThumbnailUrl,
        .profilePictureUrl = response.profilePictureUrl,
        .selectedDrumKitId = response.selectedDrumKitId,
    };
}

}  // namespace kelvanto
