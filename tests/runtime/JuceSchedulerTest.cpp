// The running program's scheduler clock, which times the strokes judged on the running song.
#include "runtime/JuceScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kelvanto::runtime::JuceScheduler;

// A clock in whole milliseconds would judge a stroke up to a millisecond off.
TEST(JuceScheduler, TheClockHasFractionsOfAMillisecondAndAgreesWithItsWholeMilliseconds)
{
    JuceScheduler scheduler;
    bool fraction = false;
    for (int reading = 0; reading < 100000 && !fraction; ++reading) {
        const double precise = scheduler.nowMilliseconds();
        fraction = precise != std::floor(precise);
    }
    EXPECT_TRUE(fraction);

    const double before = scheduler.nowMilliseconds();
    const auto whole = static_cast<double>(scheduler.now().count());
    const double after = scheduler.nowMilliseconds();
    EXPECT_GE(whole, std::floor(before));
    EXPECT_LE(whole, after);
}

}  // namespace
