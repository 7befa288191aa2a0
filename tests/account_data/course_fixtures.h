/*
 * Builds the JSON bodies that the course tests parse into response records, nested from levels
 * through chapters to courses. Titles and level ids are derived from the id passed in, so a test
 * can predict them, while most other fields are fixed. Callers may erase or overwrite keys
 * afterwards to shape odd input.
 */
#pragma once
// Courses, chapters and levels as the web service sends them.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvanto::testing {

inline Json difficultyJson(std::int64_t id, const std::string& difficulty, bool unlocked)
{
    return {{"id", id}, {"difficulty", difficulty}, {"unlocked", unlocked}};
}

// With the default null the "parts" key is left out entirely instead of being sent as null.
inline Json chapterJson(std::int64_t id, std::int64_t level, Json parts = nullptr)
{
    Json chapter = {
        {"id", id},
        {"level", level},
        {"title", "Chapter " + std::to_string(id)},
        {"description", "Steady quarter notes"},
        {"bpm", 120},
        {"songTitle", "Song " + std::to_string(id)},
        {"timeSignatures", {"4/4", "3/4"}},
        {"artist", "The Testers"},
        {"hasVocals", true},
        {"hasInstrumentals", true},
        {"hasAlbumArt", false},
        {"earnedBasicTensionRods", 2},
        {"earnedModerateTensionRods", 1},
        {"drumHead", true},
    };
    if (!parts.is_null())
        chapter["parts"] = std::move(parts);
    return chapter;
}

// Level ids come from the chapter id: chapter 11 gets 111, 112 and 113, and only the last is
// locked.
inline Json chapterWithLevelsJson(std::int64_t id, std::int64_t level)
{
    return chapterJson(id, level,
                       {difficultyJson(id * 10 + 1, "Basic", true), difficultyJson(id * 10 + 2, "Moderate", true),
                        difficultyJson(id * 10 + 3, "Challenging", false)});
}

inline Json courseJson(std::int64_t id, std::int64_t level, Json chapters = nullptr)
{
    // The count follows a given array, so an empty one yields 0; without an array it is 4.
    Json course = {
        {"id", id},
        {"level", level},
        {"title", "Course " + std::to_string(id)},
        {"description", "Grooves for beginners"},
        {"summary", "Start here"},
        {"chapterCount", chapters.is_array() ? chapters.size() : 4},
        {"earnedTensionRods", 5},
        {"earnedDrumHeads", 1},
        {"earnedDrumKeys", 0},
    };
    if (!chapters.is_null())
        course["chapters"] = std::move(chapters);
    return course;
}

}  // namespace kelvanto::testing
