/*
 * Converts a Chapter to and from a row of the chapters table and builds its album art address.
 * Reading goes through ColumnReader, so a missing, null or wrongly typed column throws
 * RowFormatError. The column names stand once in each direction and must stay the same in both, or
 * a written row can't be read back.
 */
#include "models/database/chapter.h"

namespace kelvanto {

Chapter Chapter::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "chapters");
    // Initialisers run in the order written, so the error names the first bad column, and no
    // partly filled Chapter is returned.
    return {
        .id = columns.integer("id"),
        .level = columns.integer("level"),
        .title = columns.text("title"),
        .description = columns.text("description"),
        .bpm = columns.realOrInteger("bpm"),
        .timeSignatures = columns.text("time_signatures"),
        .songTitle = columns.text("song_title"),
        .artist = columns.text("artist"),
        .courseId = columns.integer("course_id"),
        .hasVocals = columns.integer("has_vocals"),
        .hasInstrumentals = columns.integer("has_instrumentals"),
        .hasAlbumArt = columns.integer("has_album_art"),
        .earnedBasicTensionRods = columns.integer("earned_basic_tension_rods"),
        .earnedModerateTensionRods = columns.integer("earned_moderate_tension_rods"),
        .earnedDrumHead = columns.integer("earned_drum_head"),
        .recentlyUnlockedModerate = columns.integer("recently_unlocked_moderate"),
        .recentlyUnlockedChallenging = columns.integer("recently_unlocked_challenging"),
    };
}

ColumnMap Chapter::toJson() const
{
    // ColumnMap keeps insertion order, so this list fixes the column order. A bpm read as the
    // integer 120 is written as the real 120.0.
    return {
        {"id", id},
        {"level", level},
        {"title", title},
        {"description", description},
        {"bpm", bpm},
        {"time_signatures", timeSignatures},
        {"song_title", songTitle},
        {"artist", artist},
        {"course_id", courseId},
        {"has_vocals", hasVocals},
        {"has_instrumentals", hasInstrumentals},
        {"has_album_art", hasAlbumArt},
        {"earned_basic_tension_rods", earnedBasicTensionRods},
        {"earned_moderate_tension_rods", earnedModerateTensionRods},
        {"earned_drum_head", earnedDrumHead},
        {"recently_unlocked_moderate", recentlyUnlockedModerate},
        {"recently_unlocked_challenging", recentlyUnlockedChallenging},
    };
}

std::string Chapter::coverArt(std::string_view baseUrl) const
{
    // The base URL must come without a trailing slash, since one is added here. hasAlbumArt isn't
    // consulted, so callers get an address either way.
    return std::string(baseUrl) + "/courses/" + std::to_string(courseId) + "/chapters/" + std::to_string(id) + "/album-art";
}

}  // namespace kelvanto
