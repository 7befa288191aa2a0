// The searching animation's frame cycle and the hit meter's rise and fall, on the manual clock.
#include "FreePlayTestSupport.h"

#include "widgets/connection/no_sensors_animation_widget.h"
#include "widgets/connection/note_animation_widget.h"

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

using ConnectionAnimationsTest = FreePlayTest;

TEST_F(ConnectionAnimationsTest, SearchingAnimationShowsFramesOneTwoThreeInTurnEvery300Ms)
{
    NoSensorsAnimationWidget animation(true, manual);
    // Each frame shown, with the time it took over from the one before.
    std::vector<std::pair<int, runtime::Milliseconds>> shown{{animation.frameNumber(), manual.now()}};
    while (manual.now() < 2000ms) {
        manual.advance(16ms);
        manual.frame();
        if (animation.frameNumber() != shown.back().first)
            shown.emplace_back(animation.frameNumber(), manual.now());
    }
    ASSERT_GE(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].first, static_cast<int>(i % 3) + 1);
        if (i > 0) {
            const auto held = shown[i].second - shown[i - 1].second;
            EXPECT_GE(held, 300ms);
            EXPECT_LE(held, 340ms);  // a frame of the 16 ms tick to start, one to finish
        }
    }
}

TEST_F(ConnectionAnimationsTest, SearchingAnimationFadesEachNewFrameIn)
{
    NoSensorsAnimationWidget animation(false, manual);
    manual.frame();
    EXPECT_LT(animation.frameOpacity(), 0.05f);
    runFor(150ms);
    EXPECT_GT(animation.frameOpacity(), 0.4f);
    EXPECT_LT(animation.frameOpacity(), 1.0f);
}

TEST_F(ConnectionAnimationsTest, MeterRisesToTheVelocityShareAndFallsBackAfterItsHold)
{
    const struct {
        double velocity;
        double level;
        runtime::Milliseconds fall;
    } cases[] = {{127.0, 127.0 / 128.0, 496ms}, {64.0, 0.5, 250ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        NoteAnimationWidget meter("AA:01", holders->notes(), manual);
        holders->strike("AA:01", c.velocity);
        runFor(80ms);
        EXPECT_NEAR(meter.level(), c.level, 1e-9);
        EXPECT_EQ(meter.fallDuration(), c.fall);
        // The shown bar is the level through the ease-in curve: a half-strength stroke fills
        // less than half of it.
        EXPECT_LT(meter.filledFraction(), meter.level());
        runFor(60ms);  // still within the hold after the rise
        EXPECT_NEAR(meter.level(), c.level, 1e-9);
        runFor(c.fall + 150ms);
        EXPECT_EQ(meter.level(), 0.0);
    }
}

TEST_F(ConnectionAnimationsTest, MeterIgnoresOtherDevicesScreenStrokesAndDeviceListChanges)
{
    NoteAnimationWidget meter("AA:01", holders->notes(), manual);
    holders->strike("AA:02", 127.0);
    runFor(100ms);
    EXPECT_EQ(meter.level(), 0.0);

    holders->notes().playNoteManually(1, 38);
    runFor(100ms);
    EXPECT_EQ(meter.level(), 0.0);

    // Its own stroke, fallen back; then the device list changes: no stroke is shown again.
    holders->strike("AA:01", 100.0);
    runFor(1000ms);
    ASSERT_EQ(meter.level(), 0.0);
    holders->notes().updateDevices({"AA:01"});
    runFor(100ms);
    EXPECT_EQ(meter.level(), 0.0);
}

TEST_F(ConnectionAnimationsTest, SecondStrokeWithinTheHoldMovesTheMeterAndDelaysTheFall)
{
    NoteAnimationWidget meter("AA:01", holders->notes(), manual);
    holders->strike("AA:01", 64.0);
    runFor(100ms);
    holders->strike("AA:01", 127.0);
    runFor(64ms);
    EXPECT_NEAR(meter.level(), 127.0 / 128.0, 1e-9);
    // The first stroke's fall would have started by now.
    runFor(110ms);
    EXPECT_NEAR(meter.level(), 127.0 / 128.0, 1e-9);
    runFor(100ms);
    EXPECT_LT(meter.level(), 127.0 / 128.0);
}

}  // namespace
}  // namespace kelvanto::testing
