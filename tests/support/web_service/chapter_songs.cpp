#include "web_service/chapter_songs.h"

#include <cmath>
#include <numeric>

namespace kelvanto::testing {

namespace {

constexpr int intro = 1;
constexpr int verse = 4;
constexpr int chorus = 10;
constexpr int bridge = 16;
constexpr int outro = 22;

}  // namespace

double ChapterSong::lengthSeconds() const
{
    return std::accumulate(sections.begin(), sections.end(), 0.0,
                           [](double sum, const SongSection& section) { return sum + section.seconds; });
}

int ChapterSong::barsOf(double seconds) const
{
    return static_cast<int>(std::lround(seconds * bpm / 60.0 / beatsPerBar));
}

const std::vector<ChapterSong>& chapterSongs()
{
    // 20-second sections are whole bars of 4/4 at multiples of 12 bpm, 24-second ones at multiples
    // of 10 bpm; 24-second sections of 3/4 at multiples of 7.5 bpm. The first chapter is slow
    // enough to be passed by hand with the drum keys.
    static const std::vector<ChapterSong> songs = {
        {11, 4, 72, {{intro, 20}, {verse, 20}, {chorus, 20}}},
        {12, 4, 80, {{intro, 24}, {verse, 24}, {chorus, 24}, {outro, 24}}},
        {21, 4, 90, {{verse, 24}, {chorus, 24}, {bridge, 24}}},
        {22, 4, 100, {{intro, 24}, {verse, 24}, {chorus, 24}, {verse, 24}, {chorus, 24}}},
        {61, 4, 110, {{intro, 24}, {verse, 24}, {bridge, 24}, {outro, 24}}},
        {62, 3, 120, {{verse, 24}, {chorus, 24}, {verse, 24}}},
    };
    return songs;
}

const ChapterSong* findChapterSong(std::int64_t chapterId)
{
    for (const auto& song : chapterSongs())
        if (song.chapterId == chapterId)
            return &song;
    return nullptr;
}

}  // namespace kelvanto::testing
