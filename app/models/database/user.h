#pragma once
// The signed-in user as stored in the users table; the stores use its first row.

#include "models/database/column_map.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct User {
    std::optional<std::int64_t> id{};  // absent until stored
    std::optional<std::string> username{};
    std::optional<std::string> name{};
    std::optional<std::string> email{};
    std::optional<std::int64_t> verified{};  // 1 or 0
    std::optional<DateTime> timeCreated{};
    std::optional<std::string> profileThumbnailUrl{};
    std::optional<std::string> profilePictureUrl{};
    // The local drum_kits id of the selected kit in a stored row. A record built from the web
    // service's user carries the service's kit id here until the user store maps it.
    std::optional<std::int64_t> selectedDrumKitId{};

    static User fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    bool operator==(const User&) const = default;
};

}  // namespace kelvanto
