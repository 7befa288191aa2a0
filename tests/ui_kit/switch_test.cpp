// The segmented switch: geometry, taps on labels, dragging and snapping the thumb, the slide.
#include "runtime/ManualScheduler.h"
#include "support/mouse_events.h"
#include "widgets/kelvanto_switch.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

// Drives a KelvantoSwitch with made-up mouse events and a manual clock, so that its geometry and
// slide can be checked without real time passing. The callback given to the control appends each
// reported index to the reports vector, and a slide moves on only as the clock is advanced frame
// by frame. A tap merely reports, and the thumb stays until setSelectedIndex is called; a released
// drag both reports and settles by itself. The callback captures the fixture, so a control must
// not outlive it, which holds because the tests keep controls in local variables.
class SwitchTest : public ::testing::Test {
protected:
    std::unique_ptr<KelvantoSwitch> makeSwitch(juce::StringArray options, int selected)
    {
        auto control = std::make_unique<KelvantoSwitch>(
            std::move(options), selected, [this](int index) { reports.push_back(index); }, clock);
        // The expected numbers rest on this width: 311 less 8 leaves 303 for the segments, so two
        // get 151.5 each and three get 101.
        control->setBounds(0, 0, 311, 40);
        return control;
    }
    void tapAt(KelvantoSwitch& control, juce::Point<float> point)
    {
        control.mouseDown(testing::mouseEventAt(control, point));
        control.mouseUp(testing::mouseEventAt(control, point));
    }
    void drag(KelvantoSwitch& control, float fromX, float toX)
    {
        const juce::Point<float> from{fromX, 20.0f};
        control.mouseDown(testing::mouseEventAt(control, from));
        // Each event after the press also carries the point where the button went down, as a real
        // drag does.
        control.mouseDrag(testing::mouseEventAt(control, {(fromX + toX) / 2.0f, 20.0f}, from));
        control.mouseDrag(testing::mouseEventAt(control, {toX, 20.0f}, from));
        control.mouseUp(testing::mouseEventAt(control, {toX, 20.0f}, from));
    }
    void runFrames(runtime::Milliseconds duration)
    {
        // Time passes in whole frames, so a duration is rounded up: 100 ms becomes 7 frames, or
        // 112 ms.
        for (auto passed = 0ms; passed < duration; passed += 16ms) {
            clock.advance(16ms);
            clock.frame();
        }
    }

    runtime::ManualScheduler clock;
    std::vector<int> reports;
};

TEST_F(SwitchTest, GeometryForTwoAndThreeOptions)
{
    const struct {
        int options;
        float segment;
        // Label cells divide the full width, thumb segments the width less 8: with two options a
        // cell is 155.5 wide and a segment 151.5.
        float cell;
    } cases[] = {{2, 151.5f, 155.5f}, {3, 101.0f, 311.0f / 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        juce::StringArray options;
        for (int i = 0; i < c.options; ++i)
            options.add("Option " + juce::String(i));
        auto control = makeSwitch(options, c.options - 1);
        EXPECT_FLOAT_EQ(control->segmentWidth(), c.segment);
        EXPECT_FLOAT_EQ(control->targetPosition(c.options - 1), c.segment * static_cast<float>(c.options - 1));
        EXPECT_FLOAT_EQ(control->labelCell(1).getX(), c.cell);
        EXPECT_FLOAT_EQ(control->labelCell(1).getWidth(), c.cell);
        // The first build shows the thumb on its segment at once.
        EXPECT_FALSE(control->isSliding());
        EXPECT_FLOAT_EQ(control->thumbPosition(), control->targetPosition(c.options - 1));
    }
}

TEST_F(SwitchTest, TapsOnLabels)
{
    auto control = makeSwitch({"Basic", "Moderate", "Challenging"}, 0);
    tapAt(*control, control->labelCell(0).getCentre());  // the selected label: nothing
    EXPECT_TRUE(reports.empty());

    tapAt(*control, control->labelCell(2).getCentre());
    EXPECT_EQ(reports, std::vector<int>{2});
    EXPECT_FLOAT_EQ(control->thumbPosition(), 0.0f);  // the thumb waits for the owner

    // Only now does the slide begin: after 112 ms the thumb is under way, and after 240 ms in all
    // it has arrived.
    control->setSelectedIndex(2);
    EXPECT_TRUE(control->isSliding());
    runFrames(100ms);
    EXPECT_GT(control->thumbPosition(), 0.0f);
    EXPECT_LT(control->thumbPosition(), control->targetPosition(2));
    runFrames(120ms);
    EXPECT_FALSE(control->isSliding());
    EXPECT_FLOAT_EQ(control->thumbPosition(), control->targetPosition(2));
}

TEST_F(SwitchTest, DuplicateTextsReportTheFirstIndex)
{
    auto control = makeSwitch({"Same", "Other", "Same"}, 1);
    // The third label is tapped, yet 0 is reported, the first option with the same text.
    tapAt(*control, control->labelCell(2).getCentre());
    EXPECT_EQ(reports, std::vector<int>{0});
}

TEST_F(SwitchTest, DraggingTheThumbSnapsToASegmentAndReportsIt)
{
    // The press is at 20. Releasing at 60 moves the pointer by 40, less than half a segment of
    // 101, so the thumb goes back to 0; releasing at 130 moves it by 110, which is nearest to
    // segment 1 at 101.
    const struct {
        float to;
        int settles;
    } cases[] = {
        {-500.0f, 0},  // past the left end
        {500.0f, 2},  // past the right end
        {60.0f, 0},  // released near its own segment: still reported
        {130.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // The cases share one vector, so the previous report has to go before the next exact
        // comparison.
        reports.clear();
        auto control = makeSwitch({"Basic", "Moderate", "Challenging"}, 0);
        drag(*control, 20.0f, c.to);
        EXPECT_GE(control->thumbPosition(), 0.0f);
        EXPECT_EQ(reports, std::vector<int>{c.settles});
        // No setSelectedIndex here: after a drag the control brings the thumb to its segment
        // itself.
        runFrames(250ms);
        EXPECT_FLOAT_EQ(control->thumbPosition(), control->targetPosition(c.settles));
    }
}

TEST_F(SwitchTest, TheThumbStaysInsideTheTrackWhileDragged)
{
    auto control = makeSwitch({"Left-handed", "Right-handed"}, 0);
    const juce::Point<float> from{20.0f, 20.0f};
    control->mouseDown(testing::mouseEventAt(*control, from));
    control->mouseDrag(testing::mouseEventAt(*control, {900.0f, 20.0f}, from));
    // The limit works out as 303 - 151.5 = 151.5, the place of the last segment.
    EXPECT_FLOAT_EQ(control->thumbPosition(), 311.0f - 8.0f - control->segmentWidth());
    control->mouseDrag(testing::mouseEventAt(*control, {-900.0f, 20.0f}, from));
    EXPECT_FLOAT_EQ(control->thumbPosition(), 0.0f);
}

TEST_F(SwitchTest, AWidthChangeKeepsTheThumbOnItsSegmentWithoutSliding)
{
    auto control = makeSwitch({"Left-handed", "Right-handed"}, 1);
    // The segment shrinks from 151.5 to (200 - 8) / 2 = 96, so the thumb must be placed anew at
    // once rather than slide there.
    control->setBounds(0, 0, 200, 40);
    EXPECT_FALSE(control->isSliding());
    EXPECT_FLOAT_EQ(control->thumbPosition(), control->targetPosition(1));
}

}  // namespace
}  // namespace kelvanto
