#pragma once
// Turns the web service's records into local rows.

#include "models/database/user.h"
#include "models/responses/user_response.h"

namespace kelvanto {

class KelvantoTransformer {
public:
    // A new users row without an id; selectedDrumKitId still carries the web service's kit id,
    // which the user store maps to the local one.
    static User transformUser(const UserResponse& response);
};

}  // namespace kelvanto
