// Pull-to-refresh: the state machine on the manual clock, and the list's mouse feeding it.
#include "runtime/ManualScheduler.h"
#include "support/mouse_events.h"
#include "widgets/kelvanto_refresh_indicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;
using Mode = RefreshIndicatorMode;

// Pulls a list down by hand and follows the refresh indicator through its modes. A long enough
// pull goes from drag to armed, then snap, refresh, done and none, while a short one goes to
// canceled and back to none. The fixture's refresh stays pending until a test completes or fails
// its completer, so the time spent refreshing is under the test's control. runFor moves the clock
// and delivers the frames that the animations need. The last test sends mouse events to the whole
// widget instead of calling the controller.
constexpr double visible = 600.0;  // a sixth is 100

// The manual clock, counting the frame listeners it was given that are not cancelled yet.
class FrameCountingScheduler final : public runtime::Scheduler {
public:
    // Keeps a reference, so the clock must outlive this scheduler.
    explicit FrameCountingScheduler(runtime::ManualScheduler& clock)
        : clock_(clock)
    {
    }

    void post(runtime::Work work) override { clock_.post(std::move(work)); }
    runtime::ScheduledWork postAfter(runtime::Milliseconds delay, runtime::Work work) override
    {
        return clock_.postAfter(delay, std::move(work));
    }
    runtime::ScheduledWork postAfterNextFrame(runtime::Work work) override { return clock_.postAfterNextFrame(std::move(work)); }
    runtime::Milliseconds now() const override { return clock_.now(); }
    runtime::ScheduledWork onEveryFrame(std::function<void(runtime::Milliseconds)> listener) override
    {
        // A copy of the handle is kept and another returned. frameListeners relies on the kept one
        // showing a cancel made through the other.
        listeners_.push_back(clock_.onEveryFrame(std::move(listener)));
        return listeners_.back();
    }

    // Cancelled listeners stay in the list, so this number never falls.
    size_t frameListenersEver() const { return listeners_.size(); }
    size_t frameListeners() const
    {
        return static_cast<size_t>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l.isCancelled(); }));
    }

private:
    runtime::ManualScheduler& clock_;
    std::vector<runtime::ScheduledWork> listeners_;
};

class RefreshTest : public ::testing::Test {
protected:
    RefreshTest()
    {
        // The controller gets the counting scheduler instead of the bare clock, so that its frame
        // listeners can be counted.
        controller = std::make_unique<RefreshIndicatorController>(
            [this]() -> runtime::Task<void> {
                ++refreshes;
                // A new completer for each refresh; before the first one, pending is empty and
                // must not be used.
                pending.emplace();
                return pending->task();
            },
            frames);
    }
    void runFor(runtime::Milliseconds duration)
    {
        const auto until = clock.now() + duration;
        while (clock.now() < until) {
            // Steps of at most 16 ms, each followed by a frame. The last step is cut to fit: 170
            // ms is ten steps of 16 and one of 10, so time never runs past the end.
            clock.advance(std::min(16ms, until - clock.now()));
            clock.frame();
        }
    }
    void pull(double distance)
    {
        // The start must come first, since it decides whether a pull may begin at all. Pulling
        // down past the top is a negative overscroll.
        controller->scrollStarted(true, 0.0, ScrollAxis::down);
        controller->overscrolled(-distance, visible, ScrollAxis::down);
    }

    // Members are destroyed in reverse order, so the completer, the controller and the schedulers
    // all go before the clock they depend on.
    runtime::ManualScheduler clock;
    FrameCountingScheduler frames{clock};
    runtime::ScopedTaskScheduler scoped{clock};
    std::unique_ptr<RefreshIndicatorController> controller;
    std::optional<runtime::Completer<void>> pending;
    int refreshes = 0;
};

TEST_F(RefreshTest, AShortPullSlidesBackWithoutRefreshing)
{
    pull(90.0);
    EXPECT_EQ(controller->mode(), Mode::drag);
    // This comes to 0.9; the 150 is a quarter of the visible height.
    EXPECT_NEAR(controller->positionFactor(), 90.0 / 150.0 * 1.5, 1e-9);
    controller->scrollEnded(ScrollAxis::down);
    // The end of the scroll does not change the mode in the same call, so queued work gets a turn
    // before the check.
    clock.advance(0ms);  // one turn
    EXPECT_EQ(controller->mode(), Mode::canceled);
    runFor(100ms);
    EXPECT_GT(controller->positionFactor(), 0.0);
    runFor(150ms);
    EXPECT_EQ(controller->mode(), Mode::none);
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(controller->dragOffset().has_value());
}

TEST_F(RefreshTest, ALongPullRefreshesOnceThenShrinks)
{
    pull(60.0);
    // 60 + 50 = 110, beyond the 100 that arms the pull, although neither step reaches it alone.
    controller->overscrolled(-50.0, visible, ScrollAxis::down);  // past a sixth in two steps
    EXPECT_EQ(controller->mode(), Mode::armed);
    controller->scrollEnded(ScrollAxis::down);
    EXPECT_EQ(controller->mode(), Mode::snap);
    runFor(170ms);
    EXPECT_EQ(controller->mode(), Mode::refresh);
    EXPECT_NEAR(controller->positionFactor(), 1.0, 1e-9);
    EXPECT_EQ(refreshes, 1);

    runFor(2000ms);  // spinning while the refresh is pending
    EXPECT_EQ(controller->mode(), Mode::refresh);
    pending->complete();
    // Completing only makes the waiting work ready; the controller learns of it when that work
    // runs.
    clock.runUntilIdle();
    clock.advance(0ms);
    EXPECT_EQ(controller->mode(), Mode::done);
    runFor(100ms);
    EXPECT_GT(controller->scaleFactor(), 0.0);
    EXPECT_LT(controller->scaleFactor(), 1.0);
    runFor(150ms);
    EXPECT_EQ(controller->mode(), Mode::none);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshTest, AFailingRefreshStillShrinksAway)
{
    pull(120.0);
    controller->scrollEnded(ScrollAxis::down);
    runFor(170ms);
    ASSERT_EQ(controller->mode(), Mode::refresh);
    // An error must end the spinner just as success does, or it would turn for ever.
    pending->fail(runtime::ErrorResponse::networkIssue());
    clock.runUntilIdle();
    runFor(300ms);
    EXPECT_EQ(controller->mode(), Mode::none);
}

TEST_F(RefreshTest, PullsThatNeverStart)
{
    controller->scrollStarted(true, 40.0, ScrollAxis::down);  // the list is scrolled down
    // Twice the arming distance, so if nothing starts, the refused scroll start is the reason and
    // not a short pull.
    controller->overscrolled(-200.0, visible, ScrollAxis::down);
    EXPECT_EQ(controller->mode(), Mode::none);
    controller->scrollStarted(false, 0.0, ScrollAxis::down);  // not a drag
    EXPECT_EQ(controller->mode(), Mode::none);
    controller->scrollStarted(true, 0.0, ScrollAxis::horizontal);  // a horizontal list
    controller->overscrolled(-200.0, visible, ScrollAxis::horizontal);
    EXPECT_EQ(controller->mode(), Mode::none);
}

TEST_F(RefreshTest, EasingAnArmedPullKeepsItButScrollingAwayCancels)
{
    pull(120.0);
    controller->scrollUpdated(80.0, 0.0, visible, true, ScrollAxis::down);  // eased back, content at its start
    EXPECT_EQ(controller->mode(), Mode::armed);
    // By the short pull's formula even the full 120 would give 1.2, but an armed pull stays at 1.
    EXPECT_NEAR(controller->positionFactor(), 1.0, 1e-9);  // held at the armed place
    controller->scrollEnded(ScrollAxis::down);
    runFor(170ms);
    EXPECT_EQ(refreshes, 1);

    // The first controller is still busy with its pending refresh, so the second half needs a
    // fresh one.
    auto second = std::make_unique<RefreshIndicatorController>([]() -> runtime::Task<void> { co_return; }, clock);
    second->scrollStarted(true, 0.0, ScrollAxis::down);
    second->overscrolled(-120.0, visible, ScrollAxis::down);
    // The second value is the content's position: 0 above kept the pull armed, 10 here cancels it.
    second->scrollUpdated(30.0, 10.0, visible, true, ScrollAxis::down);  // the content scrolled
    clock.advance(0ms);
    EXPECT_EQ(second->mode(), Mode::canceled);
}

TEST_F(RefreshTest, LeavingDuringARefreshChangesNothingWhenItCompletes)
{
    // The callback holds a second owner of this counter. A use count of 1 after the reset proves
    // that the callback was destroyed too.
    auto viewChanges = std::make_shared<int>(0);
    controller->onChange = [viewChanges] { ++*viewChanges; };
    pull(120.0);
    controller->scrollEnded(ScrollAxis::down);
    runFor(170ms);
    ASSERT_EQ(controller->mode(), Mode::refresh);
    // Without this, finding no listeners later would prove nothing, as there might never have been
    // one.
    ASSERT_GT(frames.frameListenersEver(), 0u) << "the pull's animations ran on the frames";
    // Destroyed in the middle of a refresh; the completer belongs to the fixture and can still be
    // completed afterwards.
    controller.reset();
    EXPECT_EQ(viewChanges.use_count(), 1) << "the view's callback went with the controller";
    EXPECT_EQ(frames.frameListeners(), 0u);

    // The refresh it started finishes: nothing wakes up, runs on the frames or waits for a time.
    pending->complete();
    clock.runUntilIdle();
    runFor(500ms);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(frames.frameListeners(), 0u);
    EXPECT_EQ(clock.pendingDelayedCount(), 0u);
}

TEST_F(RefreshTest, MouseDragsOnTheListDriveThePull)
{
    // Declared before the indicator, which is given a reference to it, and so destroyed after it.
    juce::Component list;
    list.setSize(300, 2000);
    int listRefreshes = 0;
    KelvantoRefreshIndicator indicator(
        list,
        [&]() -> runtime::Task<void> {
            ++listRefreshes;
            co_return;
        },
        clock);
    indicator.setBounds(0, 0, 300, 600);

    const juce::Point<float> down{150.0f, 50.0f};
    // The positions are in the list's coordinates, though the indicator's handlers are called
    // directly.
    indicator.mouseDown(testing::mouseEventAt(list, down));
    // 120 - 50 is a pull of 70, short of a sixth of the 600 high indicator. The next drag makes it
    // 150 and arms it.
    indicator.mouseDrag(testing::mouseEventAt(list, {150.0f, 120.0f}, down));
    EXPECT_EQ(indicator.controller().mode(), Mode::drag);
    EXPECT_FALSE(indicator.spinnerBounds().isEmpty());
    indicator.mouseDrag(testing::mouseEventAt(list, {150.0f, 200.0f}, down));
    EXPECT_EQ(indicator.controller().mode(), Mode::armed);
    indicator.mouseUp(testing::mouseEventAt(list, {150.0f, 200.0f}, down));
    // Long enough for the snap, a refresh that finishes at once and the shrinking.
    runFor(400ms);
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_EQ(indicator.controller().mode(), Mode::none);
}

}  // namespace
}  // namespace kelvanto
