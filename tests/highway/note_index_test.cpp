// The notes the highway shows: drum notes only, sorted by start, a looped section's alone, a
// pedal hi-hat struck with a closed one hidden, and the pedal that closes an open hi-hat.
#include "widgets/highway/highway_note_index.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

std::vector<Midi> song()
{
    // In arrival order (track by track), not in time order; a section marker (note 4) among them.
    return {{0, 2.0, 0.1, 38, 96}, {1, 1.0, 0.1, 42, 96},  {2, 1.0, 0.1, 44, 90}, {3, 0.5, 0.1, 46, 100},
            {4, 1.5, 0.1, 44, 90}, {5, 3.0, 0.1, 36, 120}, {6, 1.0, 2.0, 4, 100}};
}

TEST(HighwayNoteIndex, DrumNotesSortedWithThePedalUnderAClosedHiHatHidden)
{
    HighwayNoteIndex index;
    index.rebuild(song(), std::nullopt);
    std::vector<std::pair<double, int>> shown;
    for (const auto& note : index.shown())
        shown.push_back({note.start, note.note});
    EXPECT_EQ(shown, (std::vector<std::pair<double, int>>{{0.5, 46}, {1.0, 42}, {1.0, 44}, {1.5, 44}, {2.0, 38}, {3.0, 36}}));
    EXPECT_TRUE(index.shown()[2].hidden) << "44 with a 42 at the same start";
    EXPECT_FALSE(index.shown()[3].hidden) << "a 44 on its own";
    EXPECT_EQ(index.shownBetween(1.0, 2.0).size(), 3u);
    EXPECT_EQ(index.loopLength(), 0.0);
}

TEST(HighwayNoteIndex, ALoopShowsItsOwnNotesOnlyFromItsFirstBeat)
{
    HighwayNoteIndex index;
    const auto midis = song();
    index.rebuild(midis, midis[6]);  // [1.0, 3.0)
    std::vector<double> starts;
    for (const auto& note : index.shown())
        starts.push_back(note.start);
    EXPECT_EQ(starts, (std::vector<double>{1.0, 1.0, 1.5, 2.0}));
    EXPECT_EQ(index.loopLength(), 2.0);
    // The open hi-hat stays a candidate for bars although it is not shown.
    EXPECT_EQ(index.openHiHatStarts(), std::vector<double>{0.5});
}

TEST(HighwayNoteIndex, TheClosingPedalIsTheFirstShownOneStrictlyLater)
{
    HighwayNoteIndex index;
    index.rebuild(song(), std::nullopt);
    EXPECT_EQ(index.closingPedalAfter(0.5), 1.0) << "a hidden pedal still closes";
    EXPECT_EQ(index.closingPedalAfter(1.0), 1.5);
    EXPECT_FALSE(index.closingPedalAfter(1.5).has_value());
}

TEST(HighwayNoteIndex, KnowsWhenTheSongOrTheLoopChanged)
{
    HighwayNoteIndex index;
    auto midis = song();
    index.rebuild(midis, std::nullopt);
    EXPECT_TRUE(index.isBuiltFor(midis, std::nullopt));
    EXPECT_FALSE(index.isBuiltFor(midis, midis[6]));
    midis[0].start = 2.5;  // replaced in place
    EXPECT_FALSE(index.isBuiltFor(midis, std::nullopt));
    EXPECT_TRUE(index.isBuiltFor(midis, std::nullopt, false)) << "the quick check sees the same list";
}

}  // namespace
}  // namespace kelvanto
