#pragma once
// One sound that a pad plays, as stored in the pad_sounds table.

#include "models/database/column_map.h"

#include <cstdint>
#include <optional>

namespace kelvanto {

struct PadSound {
    std::optional<std::int64_t> id{};  // absent lets SQLite choose the id
    std::int64_t padId = 0;
    std::int64_t soundId = 0;

    ColumnMap toJson() const;
};

}  // namespace kelvanto
