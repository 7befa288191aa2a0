// The reward pictures' clocks: when new rods and keys start and end, the pie's fill, and that a
// rebuild neither restarts nor delays them.
#include "chapter_test_support.h"

#include "widgets/rewards/drum_head_widget.h"
#include "widgets/rewards/drum_keys_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

class RewardViewsTest : public ::testing::Test {
protected:
    // Moves the clock to `at` since the view was made.
    void runUntil(runtime::Milliseconds at) { testing::runFrames(clock, at - (clock.now() - start)); }

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scopedClock{clock};
    runtime::Milliseconds start = clock.now();
};

TEST_F(RewardViewsTest, NewRodsScrewInOneAfterAnotherWhileThePieGrows)
{
    const DrumHeadWidget::Values values{.width = 375, .height = 282, .newRods = 2, .earnedRods = 3};
    DrumHeadWidget head(values, clock);
    EXPECT_DOUBLE_EQ(head.fillValue(), 3.0);
    for (int rod : {0, 1, 2})
        EXPECT_EQ(head.rodClock(rod), 34.0);
    runUntil(200ms);
    head.update(values);  // a rebuild on the way
    runUntil(380ms);
    EXPECT_EQ(head.rodClock(3), 0.0);
    runUntil(420ms);
    EXPECT_GT(head.rodClock(3), 0.0);
    EXPECT_EQ(head.rodClock(4), 0.0);
    runUntil(500ms);
    EXPECT_GT(head.rodClock(4), 0.0);
    EXPECT_GT(head.fillValue(), 3.0);
    EXPECT_LT(head.fillValue(), 5.0);
    runUntil(2100ms);
    EXPECT_EQ(head.rodClock(3), 33.0);
    EXPECT_EQ(head.rodClock(4), 33.0);
    for (int rod : {5, 6, 7})
        EXPECT_EQ(head.rodClock(rod), 0.0);
    EXPECT_DOUBLE_EQ(head.fillValue(), 5.0);

    // A new rod count jumps the pie to the end of its new range.
    head.update({.width = 375, .height = 282, .newRods = 2, .earnedRods = 4});
    EXPECT_DOUBLE_EQ(head.fillValue(), 6.0);
    EXPECT_EQ(head.rodClock(3), 34.0);
}

TEST_F(RewardViewsTest, ANewKeyTurnsASecondAfterTheRowIsBuilt)
{
    DrumKeysWidget keys({.earnedKeys = 1, .newKeys = 1}, clock);
    runUntil(990ms);
    EXPECT_EQ(keys.keyClock(1), 0.0);
    runUntil(1040ms);
    EXPECT_GT(keys.keyClock(1), 0.0);
    runUntil(2100ms);
    EXPECT_EQ(keys.keyClock(1), 28.0);
    EXPECT_EQ(keys.keyClock(0), 0.0);
    EXPECT_EQ(keys.keyClock(2), 0.0);
}

}  // namespace
}  // namespace kelvanto
