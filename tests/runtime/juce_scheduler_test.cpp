// The running program's scheduler clock, which times the strokes judged on the running song.
#include "runtime/JuceScheduler.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kelvanto::runtime::JuceScheduler;
using kelvanto::runtime::Milliseconds;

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

// Delayed work runs by due time, work due together in posting order; cancelled work never runs,
// and work posted by running work is timed from then. Real time, since this is the program's clock.
TEST(JuceScheduler, DelayedWorkRunsByDueTimeAndCancelledWorkNever)
{
    JuceScheduler scheduler;
    std::vector<std::string> ran;
    const auto started = scheduler.now();
    Milliseconds chainedAt{-1};
    scheduler.postAfter(Milliseconds(500), [&] { ran.push_back("late"); });
    scheduler.postAfter(Milliseconds(20), [&] {
        ran.push_back("first");
        scheduler.postAfter(Milliseconds(5), [&] {
            ran.push_back("chained");
            chainedAt = scheduler.now() - started;
        });
    });
    scheduler.postAfter(Milliseconds(20), [&] { ran.push_back("second"); });
    auto cancelled = scheduler.postAfter(Milliseconds(10), [&] { ran.push_back("cancelled"); });
    cancelled.cancel();

    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return ran.size() == 4; }, 5000));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "chained", "late"}));
    EXPECT_GE(chainedAt.count(), 25);
    kelvanto::testing::pumpMessagesFor(30);
    EXPECT_EQ(ran.size(), 4u) << "the cancelled work stays away";
}

}  // namespace
