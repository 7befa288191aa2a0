#pragma once
// A course chapter (one song) as stored in the chapters table, with the rewards the player has
// earned in it.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvanto {

struct Chapter {
    std::int64_t id = 0;
    std::int64_t level = 0;
    std::string title{};
    std::string description{};
    double bpm = 0.0;
    std::string timeSignatures{};  // the song's time signatures joined with ", "
    std::string songTitle{};
    std::string artist{};
    std::int64_t courseId = 0;  // required here although the column allows NULL
    std::int64_t hasVocals = 0;  // 1 or 0
    std::int64_t hasInstrumentals = 0;  // 1 or 0
    std::int64_t hasAlbumArt = 0;  // 1 or 0
    std::int64_t earnedBasicTensionRods = 0;
    std::int64_t earnedModerateTensionRods = 0;
    std::int64_t earnedDrumHead = 0;  // 1 or 0
    std::int64_t recentlyUnlockedModerate = 0;  // 1 or 0
    std::int64_t recentlyUnlockedChallenging = 0;  // 1 or 0

    // Reads a row; bpm may be stored as an integer (the column has integer affinity) or a real.
    static Chapter fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    // The address of the chapter's album art below the web service's base URL.
    std::string coverArt(std::string_view baseUrl) const;

    bool operator==(const Chapter&) const = default;
};

}  // namespace kelvanto
