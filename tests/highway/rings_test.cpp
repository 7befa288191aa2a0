// The beat rings: progress, opacity and roll of each ring through a beat; ring 6 never shows.
#include "runtime/Curves.h"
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
};

TEST(NoteHighwayRing, ProgressAndOpacityThroughABeat)
{
    using runtime::Curves;
    const auto fadingIn = [](double p) { return static_cast<int>(Curves::easeIn.transform(p) / 0.5 * 255.0); };
    const RingCase cases[] = {
        {0, 0.0, true, 1.0, 102},                                  // a beat begins: the resting opacity
        {0, 0.01, true, 1.002, 125},                               // just after: about 127, then fading
        {0, 0.5, true, 1.1, 63},                                   // half the beat: half of 127
        {0, 0.99, true, 1.198, 1},
        {3, 0.5, true, 0.5, 102},
        {4, 0.5, true, 0.3, fadingIn(0.3)},                        // still fading in
        {5, 0.0, false, 0.0, 0},                                   // p = 0: not shown
        {5, 0.01, true, 0.002, fadingIn(0.002)},                   // first drawn just after the beat
        {6, 0.0, false, -0.2, 0},
        {6, 0.99, false, -0.002, 0},                               // ring 6 never shows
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
            EXPECT_NEAR(ring.offset, 250.5 * (c.ring - c.beatFraction) + 388.0, 1e-6) << "one beat spacing per beat";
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

TEST(NoteHighwayRing, StandsStillWhileTheTimeDoes)
{
    const auto a = NoteHighwayRing::at(1, 3.3, 96.0), b = NoteHighwayRing::at(1, 3.3, 96.0);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.offset, b.offset);
}

}  // namespace
}  // namespace kelvanto
