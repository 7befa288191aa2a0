#pragma once
// One recorded sample of a part as stored in the samples table: the velocity range it plays
// and the file it names.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Sample {
    std::int64_t id = 0;
    std::int64_t velocityMin = 0;
    std::int64_t velocityMax = 0;
    std::string soundFile{};
    std::int64_t partId = 0;

    ColumnMap toJson() const;
};

}  // namespace kelvanto
