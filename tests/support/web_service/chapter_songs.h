#pragma once
// The songs of the test web service's chapters: for each chapter its beats per bar, its tempo (one
// for the chapter's three levels, the tempo its record carries; the levels differ in their notes)
// and its sections. Every section is a whole number of bars at that tempo, so the chapter's one
// backing track lines up with the section markers of every level's chart.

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
    double bpm;
    std::vector<SongSection> sections;

    double lengthSeconds() const;
    // The whole bars a section of `seconds` spans.
    int barsOf(double seconds) const;
};

// Every chapter's song, in the order of the courses.
const std::vector<ChapterSong>& chapterSongs();
// The song of a chapter; null for a chapter without one.
const ChapterSong* findChapterSong(std::int64_t chapterId);

}  // namespace kelvanto::testing
