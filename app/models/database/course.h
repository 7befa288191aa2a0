#pragma once
// A course of the catalogue as stored in the courses table.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Course {
    std::int64_t id = 0;
    std::int64_t level = 0;
    std::string title{};
    std::string description{};
    std::string summary{};
    std::int64_t chapterCount = 0;
    std::int64_t earnedTensionRods = 0;
    std::int64_t earnedDrumHeads = 0;
    std::int64_t earnedDrumKeys = 0;

    ColumnMap toJson() const;
    bool operator==(const Course&) const = default;
};

}  // namespace kelvanto
