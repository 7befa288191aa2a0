#pragma once
// Turns the web service's records into the rows the local database keeps.

#include "models/database/user.h"
#include "models/responses/user_response.h"

namespace kelvanto {

class KelvantoTransformer {
public:
    // A new users row: the flags become 1 or 0, the id stays empty (the user store decides
    // whether it inserts or updates), and the selected kit keeps the web service's id.
    static User transformUser(const UserResponse& response);
};

}  // namespace kelvanto
