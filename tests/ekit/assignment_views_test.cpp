// The assignment page's views: the strike circles, the zone outlines and the zone highlight's pulse.
#include "ekit_parts.h"

#include "runtime/ManualScheduler.h"
#include "utils/images/asset_bundle.h"
#include "utils/painters/kit_hardware_painter.h"
#include "utils/painters/kit_preset_painter.h"
#include "runtime/Task.h"
#include "widgets/assignment/assignment_pager_widget.h"
#include "widgets/assignment/drum_kit_item_assignment_clipper.h"
#include "widgets/assignment/drum_kit_item_assignment_widget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using Mark = AssignmentPagerWidget::Mark;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Time moves only when a test calls run(), so fades and pulses can be checked at exact moments.
// The clock is declared before the task scheduler that refers to it, so it is built first and
// destroyed last.
class ClockTest : public ::testing::Test {
protected:
    void run(runtime::Milliseconds duration)
    {
        const auto until = clock.now() + duration;
        // Moves in steps of at most 10 ms with a frame after each. The last step is cut short to
        // end exactly on time: 25 ms runs as 10, 10 and 5.
        while (clock.now() < until) {
            clock.advance(std::min(runtime::Milliseconds(10), until - clock.now()));
            clock.frame();
        }
    }
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler tasks{clock};
};

TEST(AssignmentPager, ShowsOneMarkPerStrikeOfTheZone)
{
    // A Look is the completed flag followed by one mark per strike. An assigned part and a part
    // without zones both have no circles, so only the flag tells them apart. For the wrong third
    // strike, two checks are followed by the error at index 2, and the fourth circle keeps its
    // number.
    const struct {
        const char* name;
        AssignmentDrumKit part;
        AssignmentPagerWidget::Look look;
    } cases[] = {
        {"snare ready", snarePart(), {false, {Mark::number, Mark::number, Mark::number, Mark::number}}},
        {"snare after two strikes", withStrikes(snarePart(), 2), {false, {Mark::check, Mark::check, Mark::number, Mark::number}}},
        {"wrong third strike", withStrikes(snarePart(), 2, 2), {false, {Mark::check, Mark::check, Mark::error, Mark::number}}},
        {"hi-hat zone", withStrikes(hiHatPart(), 1), {false, {Mark::check, Mark::number}}},
        {"assigned", completedPart(snarePart()), {true, {}}},
        {"part without zones", AssignmentDrumKit(kitPart("Cowbell", 12, "Cowbell"), std::nullopt), {false, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssignmentPagerWidget::lookOf(c.part), c.look);
    }
    auto pedal = hiHatPart();
    pedal.step = AssignmentStepType::pedalHiHat;
    EXPECT_THAT(AssignmentPagerWidget::lookOf(pedal).circles, ElementsAre(Mark::number)) << "the pedal takes one strike";
}

class AssignmentPagerFade : public ClockTest {};

TEST_F(AssignmentPagerFade, CrossFadesOnlyWhenThePartBecomesAssigned)
{
    AssignmentPagerWidget pager(snarePart(), clock);
    // Three checks change the circles but not the completed flag, and only a change of that flag
    // starts a fade.
    pager.setPart(withStrikes(snarePart(), 3));
    EXPECT_FALSE(pager.isFading()) << "a new check mark shows at once";

    pager.setPart(completedPart(snarePart()));
    EXPECT_TRUE(pager.isFading());
    // The look switches to the new state as soon as the fade starts, not when it ends.
    EXPECT_TRUE(pager.look().completed);
    // Checks at 290 ms and 310 ms bracket the end of the fade without depending on the exact
    // frame.
    run(290ms);
    EXPECT_TRUE(pager.isFading());
    run(20ms);
    EXPECT_FALSE(pager.isFading());

    pager.setPart(snarePart());
    EXPECT_TRUE(pager.isFading()) << "a reset fades back to the circles";
}

TEST(AssignmentZoneClipper, OutlinesTheZoneToStrike)
{
    // Within the crash's highlight area of 76 by 48.
    constexpr float w = 76.0f, h = 48.0f;
    // The points are probes around the middle of the area, (38, 24). Down the centre line, 40
    // belongs to the inner band and 46.5 to the crescent, while 43.5 is already outside the
    // crescent. The probes at y = 8 make sure that neither ring zone nor the bell reaches the
    // upper rim.
    const struct {
        AssignmentStepType step;
        std::vector<juce::Point<float>> inside;
        std::vector<juce::Point<float>> outside;
    } cases[] = {
        // A thin crescent along the lower rim.
        {AssignmentStepType::crashOuter, {{38, 46.5f}, {20, 45}}, {{38, 24}, {38, 43.5f}, {38, 8}, {2, 24}}},
        {AssignmentStepType::closedHiHatOuter, {{38, 46.5f}}, {{38, 24}}},
        // A wider band inside the rim, above the crescent.
        {AssignmentStepType::crashInner, {{38, 40}, {30, 38}}, {{38, 30}, {38, 46.5f}, {38, 8}}},
        {AssignmentStepType::rideInner, {{38, 40}}, {{38, 46.5f}}},
        // The bell, 1.5 above the middle.
        {AssignmentStepType::crashCenter, {{38, 22.5f}, {30, 22.5f}}, {{38, 40}, {20, 22.5f}, {38, 8}}},
        {AssignmentStepType::rideCenter, {{38, 22.5f}}, {{38, 40}}},
        // A drum: all of it.
        {AssignmentStepType::snare, {{1, 1}, {75, 47}, {38, 24}}, {{77, 24}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Only the step is replaced, so a crash part serves for the hi-hat, ride and snare
        // outlines too: the step alone selects the shape.
        auto part = crashPart();
        part.step = c.step;
        const auto clip = DrumKitItemAssignmentClipper(part).getClip(w, h);
        for (const auto point : c.inside)
            EXPECT_TRUE(clip.contains(point)) << point.toString();
        for (const auto point : c.outside)
            EXPECT_FALSE(clip.contains(point)) << point.toString();
    }
    EXPECT_TRUE(DrumKitItemAssignmentClipper(completedPart(crashPart())).getClip(w, h).isEmpty()) << "no zone, nothing to show";
}

class AssignmentHighlight : public ClockTest {
protected:
    std::unique_ptr<DrumKitItemAssignmentWidget> highlight(AssignmentDrumKit part, const juce::String& folder, double shade = 0.0)
    {
        // The widget runs on the test's clock, so its pulse advances only through run(). The
        // folder ends up in the picture path, and the image passed in is a null one.
        return std::make_unique<DrumKitItemAssignmentWidget>(std::make_shared<AssignmentDrumKit>(std::move(part)),
                                                             "assets/SampleLibraries/Standard/" + folder + "/3.0x/image.png",
                                                             juce::Image(), 1.0, shade, clock);
    }
};

TEST_F(AssignmentHighlight, CymbalZonePulsesBetweenFullAndHalfStrengthAfterAMoment)
{
    const auto widget = highlight(crashPart(), "Crash_1");
    run(190ms);
    EXPECT_DOUBLE_EQ(widget->pulse(), 1.0) << "the pulse starts 200 ms after the highlight appears";
    // This reaches 500 ms: the 200 ms wait plus one full 300 ms fall to half strength.
    run(10ms + 300ms);
    EXPECT_NEAR(widget->pulse(), 0.5, 0.02);
    // At 800 ms the pulse has risen back to full.
    run(300ms);
    EXPECT_NEAR(widget->pulse(), 1.0, 0.02);
    // At 950 ms it is halfway down the second fall, hence 0.75. On an even ramp one 10 ms step
    // moves the pulse by about 0.017, which the tolerances allow for.
    run(150ms);
    EXPECT_NEAR(widget->pulse(), 0.75, 0.05) << "and on, 300 ms each way";
}

TEST_F(AssignmentHighlight, DrumZoneStaysAtFullStrengthRaisedByTheShade)
{
    const auto widget = highlight(snarePart(), "Snare", 0.5);
    // Long enough to expose a pulse: a cymbal zone would be about two thirds of the way down a
    // fall by now.
    run(1000ms);
    EXPECT_DOUBLE_EQ(widget->pulse(), 1.0);
    // Both expected strengths fit 0.8 plus a fifth of the shade: 0.9 for a shade of 0.5, and 0.8
    // for none.
    EXPECT_DOUBLE_EQ(widget->strength(), 0.9);
    // The new shade counts at once, without the clock moving.
    widget->setShade(0.0);
    EXPECT_DOUBLE_EQ(widget->strength(), 0.8);
}

TEST_F(AssignmentHighlight, StandDrawsNothing)
{
    // The part is the ordinary hi-hat. Among the arguments, only the folder in the picture path
    // points to the stand.
    const auto stand = highlight(hiHatPart(), "HiHat_Stand");
    EXPECT_TRUE(stand->isStand());
    stand->setBounds(0, 0, 64, 60);
    // The snapshot starts out transparent, so any pixel with alpha above zero would have been
    // painted by the widget.
    const auto picture = stand->createComponentSnapshot(stand->getLocalBounds());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ(picture.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

// The pedal step's highlight lies on the pedal the hi-hat stand draws, as the kit places the hi-hat
// and its stand, and stays above the floor the stand stands on.
TEST(AssignmentHighlightPedal, CoversTheDrawnPedalAndEndsAtTheFloor)
{
    const auto placed = [](const char* folder) {
        for (const auto& part : kit_art::standardKitLayout())
            if (juce::String(part.folder) == folder)
                return kit_art::kitLayoutBounds(part);
        // A folder missing from the layout is reported here, and the empty rectangle lets the
        // lambda still return a value, which a fatal assertion would not allow.
        ADD_FAILURE() << folder;
        return juce::Rectangle<float>();
    };
    // Both boxes are in the kit's coordinates, while the pedal area is relative to the hi-hat's
    // box. Adding the difference of the two origins moves it into the stand's box: with the hi-hat
    // at x = 50 and the stand at x = 40, an area at x = 5 lands at 15.
    const auto hiHat = placed("HiHat"), stand = placed("HiHat_Stand");
    // The highlight in the stand picture's points.
    const auto area =
        DrumKitItemAssignmentWidget::footPedalArea().translated(hiHat.getX() - stand.getX(), hiHat.getY() - stand.getY());
    ASSERT_FALSE(area.isEmpty());

    // Both drawn at 4 pixels a point into a picture of the stand's box with room below it.
    constexpr float scale = 4.0f;
    // The extra 20 points give 80 pixel rows below the floor, so a highlight that reaches too far
    // shows up there instead of being cut off by the picture's edge.
    const int width = static_cast<int>(stand.getWidth() * scale), height = static_cast<int>((stand.getHeight() + 20.0f) * scale);
    // Both pictures are cleared to transparent, so alpha alone tells what was drawn.
    juce::Image pedal(juce::Image::ARGB, width, height, true), highlight(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(pedal);
        g.setColour(juce::Colours::black);
        g.fillPath(kit_art::hiHatPedalOutline(), juce::AffineTransform::scale(scale));
    }
    {
        juce::Graphics g(highlight);
        g.drawImage(AssetBundle::shared().getImage(DrumKitItemAssignmentWidget::footPedalKey, scale), area * scale);
    }
    int drawn = 0, covered = 0, belowFloor = 0;
    // The first pixel row below the stand's box, whose bottom edge is the floor.
    const int floor = static_cast<int>(stand.getHeight() * scale);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Any trace of highlight counts as lit, which keeps the floor check strict. A pedal
            // pixel needs more than half opacity, which leaves out the faint antialiased edge.
            const bool lit = highlight.getPixelAt(x, y).getAlpha() > 0;
            if (pedal.getPixelAt(x, y).getAlpha() > 128) {
                ++drawn;
                covered += lit ? 1 : 0;
            }
            belowFloor += lit && y >= floor ? 1 : 0;
        }
    // Without this, an empty pedal picture would pass the coverage check below as 0 of 0.
    ASSERT_GT(drawn, 1000);
    // At least nine tenths of the pedal must be covered. The division rounds down, so 1001 drawn
    // pixels require 900.
    EXPECT_GE(covered, drawn * 90 / 100) << covered << " of " << drawn;
    EXPECT_EQ(belowFloor, 0);
}

}  // namespace
}  // namespace kelvanto
