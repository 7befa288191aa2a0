// The beat rings: progress, opacity and roll of each ring through a beat; ring 6 never shows.
#include "widgets/highway/note_highway_ring.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

struct RingCase {
    int ring;
    double beatFraction;
    bool visible;
    double progress;
    int alpha;
    double offset;  // canvas units
};

TEST(NoteHighwayRing, ProgressOpacityAndRollThroughABeat)
{
    // At 120 bpm in the 18th beat; rings roll 250.5 units (a beat spacing) per beat from 388.
    const RingCase cases[] = {
        {0, 0.0, true, 1.0, 102, 388.0},  // a beat begins: the resting opacity
        {0, 0.01, true, 1.002, 125, 385.495},  // just after: about 127, then fading
        {0, 0.5, true, 1.1, 63, 262.75},  // half the beat: half of 127
        {0, 0.99, true, 1.198, 1, 140.005},   {3, 0.5, true, 0.5, 102, 1014.25},
        {4, 0.0, true, 0.2, 31, 1390.0},  // fading in: easeIn(0.2) = 0.0623 of the way to 0.5
        {4, 0.5, true, 0.3, 66, 1264.75},  // easeIn(0.3) = 0.1296
        {5, 0.0, false, 0.0, 0, 0.0},  // p = 0: not shown
        {5, 0.01, true, 0.002, 0, 1637.995},  // first drawn just after the beat, still transparent
        {6, 0.0, false, -0.2, 0, 0.0},        {6, 0.99, false, -0.002, 0, 0.0},  // ring 6 never shows
    };
    constexpr double bpm = 120.0;  // a beat is half a second
    for (const auto& c : cases) {
        const double time = (17.0 + c.beatFraction) * 60.0 / bpm;
        const auto ring = NoteHighwayRing::at(c.ring, time, bpm);
        SCOPED_TRACE(testing::Message() << "ring " << c.ring << " at " << c.beatFraction);
        EXPECT_EQ(ring.visible, c.visible);
        EXPECT_NEAR(ring.progress, c.progress, 1e-6);
        if (c.visible) {
            EXPECT_EQ(ring.alpha, c.alpha);
            EXPECT_NEAR(ring.offset, c.offset, 1e-6);
        }
    }
}

TEST(NoteHighwayRing, CountInTimesUseTheFractionWithinTheBeat)
{
    // 1.3 s before the song at 120 bpm is 2.6 beats before: 0.4 into its beat.
    const auto ring = NoteHighwayRing::at(2, -1.3, 120.0);
    EXPECT_NEAR(ring.progress, (3.0 + 0.4) / 5.0, 1e-9);
    for (const double time : {-4.0, -1.3, 0.0, 7.77})
        EXPECT_FALSE(NoteHighwayRing::at(6, time, 120.0).visible);
}

TEST(NoteHighwayRing, EachRingTakesThePlaceOfTheOneAheadAsTheBeatTurns)
{
    // The rings roll on without a jump: just before a beat, ring i is where ring i - 1 is on it,
    // as far on. (Not as opaque: the fade-in ends at 0.43 where the resting opacity is 0.4.)
    constexpr double bpm = 96.0;
    const double onTheBeat = 9.0 * 60.0 / bpm, justBefore = onTheBeat - 1e-7;
    for (int index = 1; index < NoteHighwayRing::count; ++index) {
        SCOPED_TRACE(testing::Message() << "ring " << index);
        const auto before = NoteHighwayRing::at(index, justBefore, bpm);
        const auto on = NoteHighwayRing::at(index - 1, onTheBeat, bpm);
        EXPECT_EQ(before.visible, on.visible);
        EXPECT_NEAR(before.progress, on.progress, 1e-6);
        if (on.visible) {
            EXPECT_NEAR(before.offset, on.offset, 1e-3);
        }
    }
}

}  // namespace
}  // namespace kelvanto
