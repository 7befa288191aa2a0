#pragma once
// A sound library as stored in the libraries table.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Library {
    std::int64_t id = 0;
    std::string name{};
    std::string version{};  // semantic version text

    static Library fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    bool operator==(const Library&) const = default;
};

}  // namespace kelvanto
