// The UI kit's effects and views: inner shadow, bullet row, marquee loop, mouse-drag scrolling.
#include "runtime/ManualScheduler.h"
#include "support/mouse_events.h"
#include "widgets/bullet_widget.h"
#include "widgets/draggable_scroll_behavior.h"
#include "widgets/inner_shadow.h"
#include "widgets/marquee_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

// Checks the inner shadow, the bullet row, the marquee and drag scrolling by reading back pixels,
// offsets and view positions. Painting tests render into images and compare single pixels, so no
// window is needed. The marquee tests install a manual clock as the task scheduler before a view
// is made, then step it frame by frame through pauses and runs. This component is the visible
// content for such tests: it fills its bounds with white, either whole or as an ellipse.
class Filled : public juce::Component {
public:
    explicit Filled(bool round = false)
        : round_(round)
    {
    }
    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colours::white);
        if (round_)
            g.fillEllipse(getLocalBounds().toFloat());
        else
            g.fillAll();
    }

private:
    bool round_;
};

// The strength of the shadow at one pixel, from 0 to 1; alpha tells it because the shadow is drawn
// on transparency.
float shadowAlpha(const juce::Image& shadow, int x, int y)
{
    return shadow.getPixelAt(x, y).getFloatAlpha();
}

TEST(InnerShadow, FallsInwardOnTheSideOppositeToTheOffsetAndStaysInsideTheChild)
{
    juce::Image square(juce::Image::ARGB, 60, 60, true);
    square.clear(square.getBounds(), juce::Colours::white);
    const auto shadow = InnerShadow::renderShadow(square, 4.0f, juce::Colours::black, {0.0f, 6.0f});
    // Moved down, the child leaves its top edge uncovered: the shadow is strongest there.
    EXPECT_GT(shadowAlpha(shadow, 30, 1), 0.5f);
    // With an offset of 6 the moved child leaves rows 0 to 5 uncovered, so row 1 is dark while row
    // 58 stays covered; the middle is too far from any edge to be reached.
    EXPECT_GT(shadowAlpha(shadow, 30, 1), shadowAlpha(shadow, 30, 58) + 0.3f);
    EXPECT_LT(shadowAlpha(shadow, 30, 30), 0.01f);

    juce::Image disc(juce::Image::ARGB, 60, 60, true);
    {
        // The inner scope ends the drawing context before the image is read.
        juce::Graphics g(disc);
        g.setColour(juce::Colours::white);
        g.fillEllipse(0.0f, 0.0f, 60.0f, 60.0f);
    }
    const auto discShadow = InnerShadow::renderShadow(disc, 4.0f, juce::Colours::black, {0.0f, 6.0f});
    // The corner lies within the image but about 41 pixels from the centre of a disc with radius
    // 30, so the shadow must follow the child's alpha and not its bounds.
    EXPECT_EQ(shadowAlpha(discShadow, 1, 1), 0.0f);  // outside the child's shape: nothing
    EXPECT_GT(shadowAlpha(discShadow, 30, 2), 0.3f);
}

TEST(InnerShadow, AChildThatPaintsNothingAndNoChildPaintNothing)
{
    juce::Component emptyChild;
    InnerShadow shadow(6.0f, juce::Colours::black, {0.0f, 3.0f});
    shadow.setBounds(0, 0, 40, 20);
    // Returns true when the snapshot is fully transparent, that is, when nothing was painted.
    const auto render = [&] {
        auto picture = shadow.createComponentSnapshot(shadow.getLocalBounds(), true, 1.0f);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt(x, y).getAlpha() != 0)
                    return false;
        return true;
    };
    EXPECT_TRUE(render());
    shadow.setChild(&emptyChild);
    EXPECT_TRUE(render());

    Filled filled;
    shadow.setChild(&filled);
    // The child takes over the bounds the shadow already has, without another setBounds.
    EXPECT_EQ(filled.getBounds(), shadow.getLocalBounds());
    auto picture = shadow.createComponentSnapshot(shadow.getLocalBounds(), true, 1.0f);
    // The shadow falls from the top edge, so row 0 is darker than row 12 of the white child.
    EXPECT_LT(picture.getPixelAt(20, 0).getBrightness(), picture.getPixelAt(20, 12).getBrightness());
}

TEST(BulletWidget, WrapsItsTextAndCentresTheDotOnIt)
{
    BulletWidget shortRow("Eight characters");
    BulletWidget longRow("Upper and lower case letters and at least one number or symbol in the password");
    const auto oneLine = shortRow.heightForWidth(300);
    const auto wrapped = longRow.heightForWidth(160);
    // Three lines or more are expected, with one pixel of slack.
    EXPECT_GE(wrapped, 3 * oneLine - 1);

    longRow.setBounds(0, 0, 160, wrapped);
    const auto picture = longRow.createComponentSnapshot(longRow.getLocalBounds(), true, 1.0f);
    // The dot is looked for at half the height of the whole wrapped text; the same column near the
    // top must be empty, so a dot placed beside the first line would fail.
    const auto dotCentre = picture.getPixelAt(4, wrapped / 2);
    EXPECT_EQ(dotCentre.getRed(), 0xC9);
    EXPECT_EQ(picture.getPixelAt(4, 2).getAlpha(), 0);
}

class MarqueeTest : public ::testing::Test {
protected:
    // Lets `duration` pass frame by frame.
    void run(runtime::Milliseconds duration)
    {
        // Rounded up to whole frames: 780 ms becomes 49 frames, or 784 ms.
        for (auto passed = 0ms; passed < duration; passed += 16ms) {
            clock.advance(16ms);
            clock.frame();
        }
    }
    std::unique_ptr<MarqueeWidget> makeMarquee(int textWidth)
    {
        auto text = std::make_unique<Filled>();
        text->setSize(textWidth, 20);
        // The marquee takes ownership of the text, so the two are destroyed together.
        auto marquee = std::make_unique<MarqueeWidget>(std::move(text));
        marquee->setBounds(0, 0, 100, 20);
        return marquee;
    }

    runtime::ManualScheduler clock;
    // Declared after the clock and so destroyed before it: the clock is never gone while it is
    // still installed.
    runtime::ScopedTaskScheduler scoped{clock};
};

TEST_F(MarqueeTest, ScrollsToTheEndAndBackWithPausesBetween)
{
    auto marquee = makeMarquee(300);
    // A text of 300 in a view of 100 leaves 200 to scroll.
    EXPECT_EQ(marquee->maximumScrollOffset(), 200);
    EXPECT_EQ(marquee->scrollOffset(), MarqueeWidget::initialOffset);

    clock.frame();  // the loop starts after the first frame, with a pause
    // Ends at 784 ms, just inside the first pause of 800 ms.
    run(780ms);
    EXPECT_EQ(marquee->scrollOffset(), MarqueeWidget::initialOffset);
    run(2600ms);
    EXPECT_GT(marquee->scrollOffset(), MarqueeWidget::initialOffset);
    EXPECT_LT(marquee->scrollOffset(), 200);
    // By now 6,000 ms have passed; the run of 5 s that began at 800 ms ended at 5,800 ms.
    run(2600ms);
    EXPECT_EQ(marquee->scrollOffset(), 200);
    run(500ms);  // the pause at the end
    EXPECT_EQ(marquee->scrollOffset(), 200);
    // Reaches 12,016 ms: the way back lasts from 6,600 to 11,600 ms, and the pause at the start
    // until 12,400 ms.
    run(5500ms);  // back over 5 s, then a pause at the start
    EXPECT_EQ(marquee->scrollOffset(), 0);
    run(3000ms);  // and again
    EXPECT_GT(marquee->scrollOffset(), 0);

    marquee.reset();  // the loop ends with the view
    // Long enough for any callback the loop had left on the clock to come due, after the view is
    // gone.
    run(12000ms);
}

TEST_F(MarqueeTest, TextThatFitsDoesNotMoveButTheLoopKeepsRunning)
{
    auto marquee = makeMarquee(60);
    // The text is 40 narrower than the view, and the maximum stays at 0 instead of turning
    // negative.
    EXPECT_EQ(marquee->maximumScrollOffset(), 0);
    clock.frame();
    // In each pause (0.8 s, then after each 5 s run) the loop waits on the clock.
    for (const auto until : {400ms, 6200ms, 12000ms}) {
        // The extra frame and the rounding stop the clock at 416, 6,224 and 12,016 ms, each within
        // a pause.
        run(until - clock.now() + 16ms);
        EXPECT_EQ(marquee->scrollOffset(), 0);
        // Exactly one waiting task shows that the loop has neither ended nor started twice.
        EXPECT_EQ(clock.pendingDelayedCount(), 1u) << until.count();
    }
}

TEST(DraggableScrollBehavior, AMouseDragScrollsAHorizontalList)
{
    juce::Viewport viewport;
    juce::Component content;
    content.setSize(400, 50);
    // False leaves ownership here; the viewport must not delete a local variable.
    viewport.setViewedComponent(&content, false);
    // Both bars are hidden, and the last flag still allows sideways scrolling without one.
    viewport.setScrollBarsShown(false, false, false, true);
    viewport.setBounds(0, 0, 100, 50);
    DraggableScrollBehavior behaviour(viewport);

    const juce::Point<float> down{80.0f, 25.0f};
    behaviour.mouseDown(testing::mouseEventAt(content, down, down));
    behaviour.mouseDrag(testing::mouseEventAt(content, {78.0f, 25.0f}, down));  // a tap's wobble scrolls nothing
    EXPECT_EQ(viewport.getViewPositionX(), 0);
    behaviour.mouseDrag(testing::mouseEventAt(content, {20.0f, 40.0f}, down));
    // The whole distance from the press counts, 80 - 20 = 60, including the first pixels that
    // scrolled nothing.
    EXPECT_EQ(viewport.getViewPositionX(), 60);
    EXPECT_EQ(viewport.getViewPositionY(), 0);
    behaviour.mouseUp(testing::mouseEventAt(content, {20.0f, 40.0f}, down));

    // Dragged past the end, the list stops at its end.
    const juce::Point<float> secondDown{90.0f, 25.0f};
    behaviour.mouseDown(testing::mouseEventAt(content, secondDown, secondDown));
    // From 60, a further 590 would give 650, but content of 400 in a view of 100 ends at 300.
    behaviour.mouseDrag(testing::mouseEventAt(content, {-500.0f, 25.0f}, secondDown));
    EXPECT_EQ(viewport.getViewPositionX(), 300);
}

}  // namespace
}  // namespace kelvanto
