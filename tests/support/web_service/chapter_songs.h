#pragma once
// The songs of the test web service's chapters: for each chapter its beats per bar, the tempo of
// each level (Basic slower than Moderate, Moderate slower than Challenging) and its sections. A
// section lasts the same number of seconds at every level, so the chapter's one backing track
// lines up with the section markers of every level's chart: at each level's tempo a section is a
// whole number of bars.

#include <cstdint>
#include <vector>

namespace kelvanto::testing {

struct SongSection {
    int markerNote;  // the section marker's note: 1 Intro, 4 Verse, 10 Chorus, 16 Bridge, 22 Outro
    double seconds;
};

struct ChapterSong {
    std::int64_t chapterId;
    int beatsPerBar;
    double levelBpm[3];  // Basic, Moderate, Challenging
    std::vector<SongSection> sections;

    double lengthSeconds() const;
    // The whole bars a section of `seconds` spans at the level's tempo.
    int barsOf(double seconds, int level) const;
};

// Every chapter's song, in the order of the courses.
const std::vector<ChapterSong>& chapterSongs();
// The song of a chapter; null for a chapter without one.
const ChapterSong* findChapterSong(std::int64_t chapterId);

}  // namespace kelvanto::testing
