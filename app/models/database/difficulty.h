#pragma once
// One level of a chapter as stored in the difficulties table, and whether it is unlocked.

#include "models/database/chapter_level.h"
#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Difficulty {
    std::int64_t id = 0;
    std::int64_t unlocked = 0;  // 1 or 0
    std::string difficulty{};  // "Basic", "Moderate" or "Challenging"
    std::int64_t chapterId = 0;

    static Difficulty fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    // "Basic" and "Moderate" name their levels; any other text is the challenging level.
    ChapterLevel level() const;

    bool operator==(const Difficulty&) const = default;
};

}  // namespace kelvanto
