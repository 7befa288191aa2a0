/*
 * Writes a Course as a column map for the courses table, with the keys in the order listed and no
 * null values.
 */
#include "models/database/course.h"

namespace kelvanto {

ColumnMap Course::toJson() const
{
    return {
        {"id", id},
        {"level", level},
        {"title", title},
        {"description", description},
        {"summary", summary},
        {"chapter_count", chapterCount},
        {"earned_tension_rods", earnedTensionRods},
        {"earned_drum_heads", earnedDrumHeads},
        {"earned_drum_keys", earnedDrumKeys},
    };
}

}  // namespace kelvanto
