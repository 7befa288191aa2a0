#pragma once
// A course of the web service's catalogue ("/courses" and "/courses/<id>"), with its chapters and
// each chapter's levels when the answer carries them.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// One level of a chapter; its id is also the one a play session of the level is uploaded with.
struct DifficultyResponse {
    std::int64_t id = 0;
    std::string difficulty{};  // "Basic", "Moderate" or "Challenging"
    bool unlocked = false;

    static DifficultyResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const DifficultyResponse&) const = default;
};

// One chapter, that is one song, with the rewards the player has earned in it.
struct ChapterResponse {
    std::int64_t id = 0;
    std::int64_t level = 0;  // the chapter's number within its course
    std::string title{};
    std::string description{};
    double bpm = 0.0;
    std::string songTitle{};
    std::string artist{};
    bool hasVocals = false;
    bool hasInstrumentals = false;
    bool hasAlbumArt = false;
    std::int64_t earnedBasicTensionRods = 0;
    std::int64_t earnedModerateTensionRods = 0;
    bool drumHead = false;
    std::vector<std::string> timeSignatures{};  // such as "4/4"
    std::vector<DifficultyResponse> parts{};  // empty when the answer has none

    static ChapterResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const ChapterResponse&) const = default;
};

struct CourseResponse {
    std::int64_t id = 0;  // also the course's id in the local database
    std::int64_t level = 0;  // the catalogue lists courses in ascending level
    std::string title{};
    std::string description{};
    std::optional<std::string> summary{};
    std::int64_t chapterCount = 0;
    std::int64_t earnedTensionRods = 0;
    std::int64_t earnedDrumHeads = 0;
    std::int64_t earnedDrumKeys = 0;
    std::vector<ChapterResponse> chapters{};  // empty when the answer has none

    static CourseResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const CourseResponse&) const = default;
};

}  // namespace kelvanto
