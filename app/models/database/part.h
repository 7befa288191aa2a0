#pragma once
// A drum piece of a sound library as stored in the parts table: its picture, its colour and the
// sound it plays.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Part {
    std::int64_t id = 0;
    std::string imageFile{};
    std::string color{};  // "#AARRGGBB"
    std::int64_t libraryId = 0;
    std::int64_t soundId = 0;

    ColumnMap toJson() const;
};

}  // namespace kelvanto
