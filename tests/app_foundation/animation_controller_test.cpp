// Curves and AnimationController driven by the manual clock's frames.
#include "runtime/AnimationController.h"
#include "runtime/ManualScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kelvanto::runtime;
using namespace std::chrono_literals;

namespace {

// Checks easing curves against known points, then drives AnimationController by hand. A test moves
// the ManualScheduler's clock with advance and lets the running animation step with frame, so
// results depend on exact times and not on real waiting. A run counts its time from the first
// frame after it was started, which is why the tests draw one frame before they advance the clock
// through a run. The scheduler belongs to the fixture and therefore outlives the controllers that
// the tests create locally.
TEST(CurvesTest, NamedCurvesMatchTheirDefinitions)
{
    struct Case {
        const char* name;
        Curve curve;
        double t;
        double expected;
    };
    const Case cases[] = {
        {"linear", Curves::linear, 0.3, 0.3},
        {"easeIn", Curves::easeIn, 0.5, 0.31536},  // the well-known ease-in midpoint
        {"easeOut", Curves::easeOut, 0.5, 1.0 - 0.31536},  // ease-out mirrors ease-in
        {"ease", Curves::ease, 0.25, 0.40851},
        {"easeInOutExpo", Curves::easeInOutExpo, 0.5, 0.5},
        {"elasticOut", Curves::elasticOut, 0.2, 1.25},  // 1 + 2^-2 * sin(pi / 2): the overshoot
        {"decelerate", Curves::decelerate, 0.5, 0.75},
    };
    // Several expected values are rounded to five decimals, so the tolerance of 1e-4 has to absorb
    // that rounding.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.transform(c.t), c.expected, 1e-4) << c.name;

    for (Curve curve : {Curves::linear, Curves::ease, Curves::easeIn, Curves::easeOut, Curves::easeInQuad, Curves::easeOutQuad,
                        Curves::easeOutExpo, Curves::easeInOutExpo, Curves::elasticOut, Curves::decelerate}) {
        // The ends are compared exactly. The usual exponential formula 1 - 2^(-10t) gives only
        // about 0.99902 at t = 1, and an animation ending there would stop short of its target.
        EXPECT_EQ(curve.transform(0.0), 0.0);
        EXPECT_EQ(curve.transform(1.0), 1.0);
        // Input outside 0 to 1 gives the value of the nearer end.
        EXPECT_EQ(curve.transform(-0.5), 0.0);
        EXPECT_EQ(curve.transform(1.5), 1.0);
    }
    EXPECT_LT(Curves::easeInQuad.transform(0.5), 0.5);
    EXPECT_GT(Curves::easeOutQuad.transform(0.5), 0.5);
    // With the usual formulas, t = 0.1 gives 1 - 2^-1 = 0.5 for the exponential curve and 1 -
    // 0.9^2 = 0.19 for the quadratic one.
    EXPECT_GT(Curves::easeOutExpo.transform(0.1), Curves::easeOutQuad.transform(0.1));
}

class AnimationControllerTest : public ::testing::Test {
protected:
    // Draws frames every 10 ms for `duration`.
    void runFrames(Milliseconds duration)
    {
        // The clock moves before each frame, so 100 ms gives ten frames, the last one exactly at
        // 100 ms. A duration that is no multiple of 10 ms is rounded up: 25 ms gives three frames
        // and ends at 30 ms.
        for (Milliseconds t{0}; t < duration; t += 10ms) {
            scheduler.advance(10ms);
            scheduler.frame();
        }
    }

    ManualScheduler scheduler;
};

TEST_F(AnimationControllerTest, ForwardRunsFromTheFirstFrameAndCompletes)
{
    scheduler.advance(5s);  // a run started long after the last frame does not skip ahead
    AnimationController controller(scheduler, 300ms);
    std::vector<double> values;
    std::vector<AnimationStatus> statuses;
    Subscription onValue = controller.addListener([&] { values.push_back(controller.value()); });
    Subscription onStatus = controller.addStatusListener([&](AnimationStatus s) { statuses.push_back(s); });

    controller.forward();
    EXPECT_TRUE(controller.isAnimating());
    scheduler.frame();
    EXPECT_EQ(controller.value(), 0.0);
    scheduler.advance(150ms);
    scheduler.frame();
    EXPECT_NEAR(controller.value(), 0.5, 1e-9);
    scheduler.advance(150ms);
    scheduler.frame();
    EXPECT_EQ(controller.value(), 1.0);
    EXPECT_FALSE(controller.isAnimating());
    // Three frames, at 0, 150 and 300 ms of the run, account for three notifications; an
    // additional one when the run starts or ends would break this count.
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(statuses, (std::vector<AnimationStatus>{AnimationStatus::forward, AnimationStatus::completed}));

    runFrames(100ms);
    EXPECT_EQ(values.size(), 3u) << "no frames are used once the run ended";
}

TEST_F(AnimationControllerTest, RunsWithoutADurationTakeTheirShareOfTheDirectionDuration)
{
    // A level meter: forward 50 ms, back 500 ms; a hit of velocity 64 moves it to 0.5.
    AnimationController meter(scheduler, 50ms);
    meter.setReverseDuration(250ms);
    // Half of the 0 to 1 range takes half of the 50 ms, so the run lasts 25 ms: still short of 0.5
    // at 24 ms, exactly there one millisecond later.
    meter.animateTo(0.5);
    scheduler.frame();
    scheduler.advance(24ms);
    scheduler.frame();
    EXPECT_LT(meter.value(), 0.5);
    scheduler.advance(1ms);
    scheduler.frame();
    EXPECT_EQ(meter.value(), 0.5);
    EXPECT_TRUE(meter.isCompleted()) << "a forward run ends completed even short of the upper bound";

    // The way back from 0.5 is half the range again and takes half of the reverse duration set
    // above: 0.5 * 250 ms = 125 ms.
    meter.reverse();
    scheduler.frame();
    scheduler.advance(125ms);
    scheduler.frame();
    EXPECT_EQ(meter.value(), 0.0);
    EXPECT_TRUE(meter.isDismissed());
}

TEST_F(AnimationControllerTest, AnimateToFollowsTheCurveOverAnExplicitDuration)
{
    AnimationController clock(scheduler, 4000ms);
    // The explicit 1000 ms replaces the controller's own 4000 ms, so 500 ms is the middle of the
    // run and the curve is evaluated at 0.5.
    clock.animateTo(1.0, 1000ms, Curves::easeOut);
    scheduler.frame();
    scheduler.advance(500ms);
    scheduler.frame();
    EXPECT_NEAR(clock.value(), Curves::easeOut.transform(0.5), 1e-9);
    clock.stop();
    const double stoppedAt = clock.value();
    // One second is longer than the 500 ms that were left, so a run that survived stop() would
    // show up as a changed value.
    runFrames(1s);
    EXPECT_EQ(clock.value(), stoppedAt);
    EXPECT_EQ(clock.status(), AnimationStatus::forward) << "stop keeps the status";

    clock.setValue(7.0);
    EXPECT_EQ(clock.value(), 1.0) << "values are clamped to the bounds";
    EXPECT_TRUE(clock.isCompleted());
    clock.reset();
    EXPECT_TRUE(clock.isDismissed());
}

TEST_F(AnimationControllerTest, ControllerDestroyedByItsListenerMidRunIsSafe)
{
    auto controller = std::make_unique<AnimationController>(scheduler, 100ms);
    Subscription onValue = controller->addListener([&] {
        // The reset destroys the controller while its own notification is still on the call stack,
        // so the controller may not touch its members after calling a listener that did this. The
        // subscription also ends later than the controller it came from.
        if (controller->value() >= 1.0)
            controller.reset();
    });
    controller->forward();
    // The first frame, at 10 ms, starts the run and the frame at 110 ms completes it. The
    // remaining frames check that the scheduler no longer calls into the destroyed controller.
    runFrames(200ms);
    EXPECT_EQ(controller, nullptr);
}

}  // namespace
