/*
 * Copies a chapter level between its struct and a row map keyed by column name, and finds its
 * ChapterLevel by comparing the stored text with the labels from chapterLevelLabel.
 */
#include "models/database/difficulty.h"

namespace kelvanto {

Difficulty Difficulty::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "difficulties");
    return {
        .id = columns.integer("id"),
        .unlocked = columns.integer("unlocked"),
        .difficulty = columns.text("difficulty"),
        .chapterId = columns.integer("chapter_id"),
    };
}

ColumnMap Difficulty::toJson() const
{
    return {
        {"id", id},
        {"unlocked", unlocked},
        {"difficulty", difficulty},
        {"chapter_id", chapterId},
    };
}

ChapterLevel Difficulty::level() const
{
    if (difficulty == chapterLevelLabel(ChapterLevel::basic))
        return ChapterLevel::basic;
    if (difficulty == chapterLevelLabel(ChapterLevel::moderate))
        return ChapterLevel::moderate;
    // The comparisons are exact, so an empty text or "basic" in lower case ends here too.
    return ChapterLevel::challenging;
}

}  // namespace kelvanto
