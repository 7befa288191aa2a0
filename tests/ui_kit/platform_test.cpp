// The platform tests, the asset scale folder and the wake lock on the manual clock.
#include "runtime/ManualScheduler.h"
#include "utils/platform/media_query_extension.h"
#include "utils/platform/platform_utils.h"
#include "utils/platform/wake_lock_handler.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

// Checks which kind of build the platform helpers report, which asset folder a pixel ratio leads
// to, and when the screen is kept awake. The wake lock tests swap the real lock for one that
// records each request and move time by hand. Each expected list is therefore the lock's whole
// history since the start of the test, and an unchanged list means that a call was ignored.
TEST(PlatformUtils, ThisBuildIsADesktopBuild)
{
    EXPECT_TRUE(PlatformUtils::isDesktop());
    EXPECT_FALSE(PlatformUtils::isMobile());
}

TEST(MediaQueryExtension, ScaleFolderFollowsTheDevicePixelRatio)
{
    // The limits belong to the lower folder: 1.5 and 2.5 stay below, while 1.51 and 2.51 move up.
    const struct {
        double ratio;
        const char* folder;
    } cases[] = {{1.0, ""}, {1.5, ""}, {1.51, "2.0x/"}, {2.0, "2.0x/"}, {2.5, "2.0x/"}, {2.51, "3.0x/"}, {3.0, "3.0x/"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MediaQueryExtension::scaleFolder(c.ratio), c.folder) << c.ratio;
        // getFloatValue reads the leading number, so "2.0x/" gives 2.
        const auto expectedScale = juce::String(c.folder).isEmpty() ? 1.0f : juce::String(c.folder).getFloatValue();
        EXPECT_EQ(MediaQueryExtension::scaleOfFolder(c.folder), expectedScale) << c.folder;
    }
}

// Keeps repeated requests too, so a renewal shows as a second true.
class RecordingWakeLock final : public ScreenWakeLock {
public:
    void setEnabled(bool keepScreenAwake) override { calls.push_back(keepScreenAwake); }
    std::vector<bool> calls;
};

class WakeLockTest : public ::testing::Test {
protected:
    runtime::ManualScheduler clock;
    RecordingWakeLock lock;
    // Declared last because it is built from the clock and the lock; it is also destroyed before
    // them.
    WakeLockHandler handler{clock, lock};
};

TEST_F(WakeLockTest, CallsWithinAMinuteChangeNothingAndTheLockIsReleasedTenMinutesAfterTheFirst)
{
    handler.updateWakeLock(true, false);
    EXPECT_EQ(lock.calls, std::vector<bool>{true});

    clock.advance(30s);
    handler.updateWakeLock(true, false);
    EXPECT_EQ(lock.calls, std::vector<bool>{true});

    // 30 s + 570 s is ten minutes after the first call. Stopping 1 ms short shows that the ignored
    // call did not bring the release forward.
    clock.advance(570s - 1ms);
    EXPECT_EQ(lock.calls, std::vector<bool>{true});
    clock.advance(1ms);
    EXPECT_EQ(lock.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(handler.isReleaseTimerRunning());
}

TEST_F(WakeLockTest, ACallAfterAMinuteRenewsAndMovesTheRelease)
{
    handler.updateWakeLock(true, false);
    clock.advance(61s);
    handler.updateWakeLock(false, true);  // a play-along keeps it awake without devices
    EXPECT_EQ(lock.calls, (std::vector<bool>{true, true}));

    clock.advance(599s);  // 660 s after the first call: the first timer was cancelled
    EXPECT_EQ(lock.calls, (std::vector<bool>{true, true}));
    // Now 661 s after the first call, which is 600 s after the renewal at 61 s.
    clock.advance(1s);
    EXPECT_EQ(lock.calls, (std::vector<bool>{true, true, false}));
}

TEST_F(WakeLockTest, ACallExactlyAtTheRenewalTimeIsStillIgnored)
{
    handler.updateWakeLock(true, false);
    // Renewal needs more than 60 s, not exactly 60.
    clock.advance(60s);
    handler.updateWakeLock(true, false);
    EXPECT_EQ(lock.calls, std::vector<bool>{true});
}

TEST_F(WakeLockTest, NoDeviceAndNoPlayAlongTouchNothing)
{
    handler.updateWakeLock(false, false);
    EXPECT_TRUE(lock.calls.empty());
    EXPECT_FALSE(handler.isReleaseTimerRunning());
    EXPECT_EQ(clock.pendingDelayedCount(), 0u);

    // Nor do they touch a running lock: it runs out as it would have.
    handler.updateWakeLock(true, false);
    // Past the minute, so the next call is not ignored merely for coming early. With the 510 s
    // below it makes the full 600 s.
    clock.advance(90s);
    handler.updateWakeLock(false, false);
    clock.advance(510s);
    EXPECT_EQ(lock.calls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kelvanto
