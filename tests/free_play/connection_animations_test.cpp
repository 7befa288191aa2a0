// The searching animation's frame cycle and the hit meter's rise and fall, on the manual clock.
#include "free_play_test_support.h"

#include "utils/images/asset_drawing.h"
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

// The searching animation draws each layer only where its picture has painted pixels; what it
// paints must equal the three layers drawn whole, wherever the square lies and at every scale.
TEST_F(ConnectionAnimationsTest, SearchingAnimationPaintsWhatItsLayersDrawnWholePaint)
{
    NoSensorsAnimationWidget animation(false, manual);
    animation.setBounds(0, 0, 247, 230);  // the square sits at (30, 21), not at the corner
    runFor(450ms);  // frame 2 half faded in over frame 1
    ASSERT_EQ(animation.frameNumber(), 2);
    ASSERT_GT(animation.frameOpacity(), 0.2f);
    ASSERT_LT(animation.frameOpacity(), 0.9f);
    const auto square = animation.getLocalBounds()
                            .withSizeKeepingCentre(NoSensorsAnimationWidget::side, NoSensorsAnimationWidget::side)
                            .toFloat();

    for (const float scale : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        const auto render = [&](auto&& paint) {
            juce::Image image(juce::Image::ARGB, juce::roundToInt(247 * scale), juce::roundToInt(230 * scale), true);
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(scale));
            paint(g);
            return image;
        };
        const auto painted = render([&](juce::Graphics& g) { animation.paintEntireComponent(g, false); });
        const auto whole = render([&](juce::Graphics& g) {
            drawAssetImage(g, NoSensorsAnimationWidget::frameKey(1), square, 1.0f - animation.frameOpacity());
            drawAssetImage(g, NoSensorsAnimationWidget::frameKey(2), square, animation.frameOpacity());
            drawAssetImage(g, NoSensorsAnimationWidget::overlayKey, square);
        });
        int differing = 0, visible = 0;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x) {
                differing += painted.getPixelAt(x, y) != whole.getPixelAt(x, y) ? 1 : 0;
                visible += whole.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(visible, 100 * scale * scale);  // the rings and the stick are there to compare
    }
}

TEST(PaintedPixelBounds, HoldEveryPixelThatIsNotFullyTransparent)
{
    const auto image = [](juce::Image::PixelFormat format, std::vector<juce::Point<int>> pixels) {
        juce::Image result(format, 20, 10, true);
        for (const auto p : pixels)
            result.setPixelAt(p.x, p.y, juce::Colours::red.withAlpha(static_cast<juce::uint8>(1)));
        return result;
    };
    const struct {
        const char* name;
        juce::Image image;
        juce::Rectangle<int> bounds;
    } cases[] = {
        {"nothing painted", image(juce::Image::ARGB, {}), {}},
        {"one faint pixel", image(juce::Image::ARGB, {{7, 3}}), {7, 3, 1, 1}},
        {"two corners", image(juce::Image::ARGB, {{0, 9}, {19, 0}}), {0, 0, 20, 10}},
        {"a pixel on the right edge", image(juce::Image::ARGB, {{19, 4}, {12, 5}}), {12, 4, 8, 2}},
        {"no alpha channel", image(juce::Image::RGB, {}), {0, 0, 20, 10}},
        {"no picture", juce::Image(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paintedPixelBounds(c.image), c.bounds);
    }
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
