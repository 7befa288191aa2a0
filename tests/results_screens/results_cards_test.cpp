// The results' cards and rewards: the timing graph's geometry for six and five bars, the gauge's
// arcs, the percentages of binary fractions, the cards' collapsible and always-open forms with
// their animations, the rods' staggered starts that a rebuild never restarts, and the section
// card's heights and selection.
#include "results_screens/results_fixture.h"
#include "screens/results/activity_summary_cards.h"
#include "screens/results/summary_section_widget.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "widgets/results/summary_dynamic_consistency_painter.h"
#include "widgets/results/summary_dynamic_consistency_widget.h"
#include "widgets/results/summary_timing_accuracy_type_extension.h"
#include "widgets/results/summary_timing_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;
using testing_support::ResultsFixture;
using testing_support::resultsSummary;
using testing_support::tap;

// Pairs bare counts with their types in display order. Five counts leave out the streak, so first
// is 1 and 235 in {235, 61, 48, 52, 16} becomes the perfect count; with six, the first count is
// the streak. Callers must pass at most six, the size of sixTypes.
std::vector<SummaryTimingAccuracyItem> timingItems(std::vector<int> counts)
{
    static constexpr SummaryTimingAccuracyType sixTypes[] = {
        SummaryTimingAccuracyType::streak, SummaryTimingAccuracyType::perfect, SummaryTimingAccuracyType::early,
        SummaryTimingAccuracyType::late,   SummaryTimingAccuracyType::missed,  SummaryTimingAccuracyType::misplayed};
    const size_t first = counts.size() == 5 ? 1 : 0;
    std::vector<SummaryTimingAccuracyItem> items;
    for (size_t i = 0; i < counts.size(); ++i)
        items.push_back({sixTypes[first + i], counts[i]});
    return items;
}

TEST(SummaryTimingGraph, BarsSitSideBySideInsideTheirMarginsForSixAndForFiveItems)
{
    const juce::Point<float> box{328.0f, 200.0f};
    struct Case {
        std::vector<int> counts;
        float margin;
        float barWidth;
        std::vector<float> barLefts;
        std::vector<float> countCentres;  // of the count labels above the bars
    };
    // In a 328-unit box six bars keep margins of 16 and are 40.33 wide, 50.83 apart; five bars keep
    // margins of 24 and are narrower (34.5), 57.5 apart, moved right by a fifth of their width.
    const Case cases[] = {
        {{64, 235, 61, 48, 52, 16},
         16.0f,
         40.3333f,
         {16.0f, 66.8333f, 117.6667f, 168.5f, 219.3333f, 270.1667f},
         {35.6667f, 86.5f, 137.3333f, 188.1667f, 239.0f, 289.8333f}},
        {{235, 61, 48, 52, 16}, 24.0f, 34.5f, {30.9f, 88.4f, 145.9f, 203.4f, 260.9f}, {48.0f, 105.5f, 163.0f, 220.5f, 278.0f}},
    };
    for (const auto& c : cases) {
        // Progress 1.0 is the end of the growth, so fillHeight holds each bar's resting height.
        const SummaryTimingGraphPainter painter(timingItems(c.counts), 1.0);
        const auto bars = painter.geometry(box);
        ASSERT_EQ(bars.size(), c.counts.size());
        for (size_t index = 0; index < bars.size(); ++index) {
            SCOPED_TRACE(::testing::Message() << c.counts.size() << " bars, bar " << index);
            const auto& track = bars[index].track;
            const auto& count = bars[index].countLabel;
            const auto& name = bars[index].nameLabel;
            EXPECT_NEAR(track.getWidth(), c.barWidth, 1e-3);
            EXPECT_NEAR(track.getX(), c.barLefts[index], 1e-3);
            // The label does not sit exactly over its bar: the first of six bars has its centre at
            // 16 + 20.17 = 36.17 and its label at 35.67. That is why the centres have their own
            // column in the table.
            EXPECT_NEAR(count.getCentreX(), c.countCentres[index], 1e-3);
            // Inside the margins, and apart from the next bar.
            EXPECT_GE(track.getX(), c.margin);
            // The last of six bars ends at 270.17 + 40.33 = 310.5, inside 328 - 16 = 312; the last
            // of five ends at 295.4, inside 304.
            EXPECT_LE(track.getRight(), box.x - c.margin);
            if (index + 1 < bars.size()) {
                EXPECT_LT(track.getRight(), bars[index + 1].track.getX());
            }
            // The count on top, the name 32 above the bottom, the track between them 8 from each.
            EXPECT_EQ(count.getY(), 0.0f);
            EXPECT_NEAR(name.getBottom(), box.y - 32.0f, 1e-3);
            EXPECT_NEAR(track.getY() - count.getBottom(), 8.0f, 1e-3);
            EXPECT_NEAR(name.getY() - track.getBottom(), 8.0f, 1e-3);
            EXPECT_GT(count.getHeight(), 0.0f);
            EXPECT_GT(name.getHeight(), 0.0f);
            // Label sizes are whole units.
            EXPECT_EQ(count.getWidth(), std::ceil(count.getWidth()));
            EXPECT_EQ(name.getHeight(), std::ceil(name.getHeight()));
        }
        // At rest the tallest bar fills three quarters of its track; the others in proportion.
        const size_t tallest = c.counts.size() == 5 ? 0 : 1;
        EXPECT_NEAR(bars[tallest].fillHeight, 0.75f * bars[tallest].track.getHeight(), 1e-3);
        EXPECT_NEAR(bars[tallest + 1].fillHeight, 0.75f * bars[tallest + 1].track.getHeight() * 61.0f / 235.0f, 1e-3);
    }
}

TEST(SummaryTimingGraph, EmptyCountsDrawEmptyTracksAndTheElasticOvershootStaysInTheTrack)
{
    // With all counts 0 the tallest is 0 too, so scaling by it would divide by zero; the fill has
    // to come out as exactly 0.
    const SummaryTimingGraphPainter zeros(timingItems({0, 0, 0, 0, 0, 0}), 1.0);
    for (const auto& bar : zeros.geometry({328.0f, 200.0f}))
        EXPECT_EQ(bar.fillHeight, 0.0f);

    // Painted while the curve overshoots: nothing of the fill shows above the track.
    const SummaryTimingGraphPainter overshooting(timingItems({10, 0, 0, 0, 0, 40}), 1.4);
    // The image starts out cleared and transparent, so a pixel in the bar's colour can only come
    // from the painter.
    juce::Image picture(juce::Image::ARGB, 328, 200, true);
    {
        // The block ends the graphics context before any pixel is read, so the drawing is complete
        // by then.
        juce::Graphics g(picture);
        overshooting.paint(g, {328.0f, 200.0f});
    }
    const auto bars = overshooting.geometry({328.0f, 200.0f});
    // geometry() reports the overshoot uncut, 0.75 x 1.4 = 1.05 of the track for the largest
    // count. Keeping it inside the track is left to paint(), which the two pixels below check: one
    // 12 under the track's top, one 3 above it.
    EXPECT_GT(bars[5].fillHeight, bars[5].track.getHeight());
    const auto misplayed = SummaryTimingAccuracyTypeExtension::color(SummaryTimingAccuracyType::misplayed);
    const int x = static_cast<int>(bars[5].track.getCentreX());
    EXPECT_EQ(picture.getPixelAt(x, static_cast<int>(bars[5].track.getY()) + 12), misplayed);
    EXPECT_NE(picture.getPixelAt(x, static_cast<int>(bars[5].track.getY()) - 3), misplayed);
}

TEST(SummaryTimingAccuracyType, NamesAndColours)
{
    const std::tuple<SummaryTimingAccuracyType, const char*, juce::uint32> table[] = {
        {SummaryTimingAccuracyType::streak, "Streak", 0xFFC8A900},
        {SummaryTimingAccuracyType::perfect, "Perfect", 0xFF00A21F},
        {SummaryTimingAccuracyType::early, "Early", 0xFFFF9D00},
        {SummaryTimingAccuracyType::late, "Late", 0xFFFF6C00},
        {SummaryTimingAccuracyType::missed, "Missed", 0xFFE8002D},
        {SummaryTimingAccuracyType::misplayed, "Misplayed", 0xFFC90027},
    };
    for (const auto& [type, name, colour] : table) {
        EXPECT_STREQ(SummaryTimingAccuracyTypeExtension::name(type), name);
        EXPECT_EQ(SummaryTimingAccuracyTypeExtension::color(type).getARGB(), colour) << name;
    }
}

TEST(SummaryCards, PercentagesTruncateBinaryFractionsRightAndColourFromSixty)
{
    ResultsFixture fixture;
    const std::tuple<double, const char*, bool> table[] = {
        {0.57, "57%", false}, {0.6, "60%", true},   {0.5999, "59%", false},
        {0.999, "99%", true}, {0.29, "29%", false}, {1.0, "100%", true},
    };
    for (const auto& [value, text, good] : table) {
        SCOPED_TRACE(text);
        SummaryTimingWidget timing(SummaryTimingAccuracy{.perfectRatio = value, .items = timingItems({1, 2, 3, 4, 5, 6})},
                                   nullptr, fixture.scheduler);
        EXPECT_EQ(timing.scoreText(), text);
        // The limit belongs to the good side: 0.6 is good and 0.5999 is weak.
        EXPECT_EQ(timing.scoreColour(), good ? SummaryCard::goodScore : SummaryCard::weakScore);

        // The feet get 0.1, a value outside the table, so a hands item that showed the feet's
        // number would fail.
        SummaryDynamicConsistencyWidget dynamics(SummaryDynamicConsistency{.hands = {DynamicConsistencyType::hands, value},
                                                                           .feet = {DynamicConsistencyType::feet, 0.1},
                                                                           .overall = value},
                                                 nullptr, fixture.scheduler);
        EXPECT_EQ(dynamics.scoreText(), text);
        auto& hands = dynamics.item(DynamicConsistencyType::hands);
        EXPECT_EQ(hands.valueText(), text);
        EXPECT_EQ(hands.verdict(), good ? "Consistent" : "Inconsistent");
        EXPECT_EQ(hands.verdictColour(), good ? SummaryCard::goodScore : SummaryCard::weakScore);
    }
}

// Gives the point where the path's last segment ends. For an arc that starts at the top this shows
// how far round and in which direction it went.
juce::Point<float> arcEnd(const juce::Path& path)
{
    return path.getCurrentPosition();
}

TEST(SummaryDynamicConsistencyPainter, ArcsRunClockwiseFromTheTopToTheirValue)
{
    const juce::Point<float> size{167.0f, 167.0f};
    const auto outer = SummaryDynamicConsistencyPainter::ringSquare(size, DynamicConsistencyType::hands);
    const auto inner = SummaryDynamicConsistencyPainter::ringSquare(size, DynamicConsistencyType::feet);
    // The feet's ring lies 24 inside the hands' ring on every side, so its square is 48 narrower
    // and both share one centre.
    EXPECT_EQ(inner, outer.reduced(24.0f));

    // Hands 0.5 ends at 6 o'clock on the outer ring, feet 0.25 at 3 o'clock on the inner one.
    const auto handsEnd = arcEnd(SummaryDynamicConsistencyPainter::arc(outer, 0.5));
    EXPECT_NEAR(handsEnd.x, outer.getCentreX(), 0.5);
    EXPECT_NEAR(handsEnd.y, outer.getBottom(), 0.5);
    const auto feetEnd = arcEnd(SummaryDynamicConsistencyPainter::arc(inner, 0.25));
    EXPECT_NEAR(feetEnd.x, inner.getRight(), 0.5);
    EXPECT_NEAR(feetEnd.y, inner.getCentreY(), 0.5);
    // Three quarters end at 9 o'clock: the sweep runs clockwise.
    const auto threeQuarters = arcEnd(SummaryDynamicConsistencyPainter::arc(outer, 0.75));
    EXPECT_NEAR(threeQuarters.x, outer.getX(), 0.5);
    EXPECT_NEAR(threeQuarters.y, outer.getCentreY(), 0.5);
    // Nothing for 0; a full value closes the ring back at the top.
    EXPECT_TRUE(SummaryDynamicConsistencyPainter::arc(outer, 0.0).isEmpty());
    // A full ring ends where it starts, so its end point alone looks like that of an arc with no
    // sweep; the isEmpty() check for 0 tells the two apart.
    const auto full = arcEnd(SummaryDynamicConsistencyPainter::arc(outer, 1.0));
    EXPECT_NEAR(full.x, outer.getCentreX(), 0.5);
    EXPECT_NEAR(full.y, outer.getY(), 0.5);
}

// Follows one clock from the tap: the body is part open at 160 ms and fully open at 360, the bars
// still stand at 0 then, have begun by 760 and are full by 1860. The bars wait so that they grow
// in a body that is already open.
TEST(SummaryTimingWidget, CollapsibleCardOpensOnTapAndRegrowsItsBarsSixHundredMillisecondsLater)
{
    ResultsFixture fixture;
    // The callback runs for closing as well as for opening, which is why the count reaches 2 after
    // one round.
    int expansions = 0;
    SummaryTimingWidget card(
        resultsSummary(0.7, "Basic").timingAccuracy, [&] { ++expansions; }, fixture.scheduler);
    card.setBounds(0, 0, 328, card.heightForWidth(328));
    EXPECT_FALSE(card.isExpanded());
    EXPECT_EQ(card.currentBodyHeight(), 0.0);
    const int collapsedHeight = card.getHeight();

    // The collapsed card runs its first growth unseen.
    fixture.play(1700ms);
    // Full progress here matters for the next step: the 0 after the tap can then only come from a
    // restart.
    EXPECT_NEAR(card.graphProgress(), 1.0, 1e-6);

    // Relies on the header being the first child the card adds; another child put before it would
    // receive the taps instead.
    auto* header = card.getChildComponent(0);
    tap(*header);
    EXPECT_TRUE(card.isExpanded());
    EXPECT_EQ(expansions, 1);
    EXPECT_EQ(card.graphProgress(), 0.0);
    fixture.play(160ms);
    EXPECT_GT(card.currentBodyHeight(), 0.0);
    EXPECT_LT(card.currentBodyHeight(), 220.0);
    fixture.play(200ms);
    EXPECT_EQ(card.currentBodyHeight(), 220.0);
    // heightForWidth() follows the animation by itself; the card's own bounds are still the
    // collapsed ones, since nobody lays it out again here.
    EXPECT_EQ(card.heightForWidth(328), collapsedHeight + 220);
    EXPECT_EQ(card.graphProgress(), 0.0);  // still waiting for its 600 ms
    fixture.play(400ms);
    EXPECT_GT(card.graphProgress(), 0.0);
    fixture.play(1100ms);
    EXPECT_NEAR(card.graphProgress(), 1.0, 1e-6);

    tap(*header);
    EXPECT_FALSE(card.isExpanded());
    EXPECT_EQ(expansions, 2);
    fixture.play(400ms);
    EXPECT_EQ(card.heightForWidth(328), collapsedHeight);
}

TEST(SummaryTimingWidget, AlwaysOpenCardExplainsIgnoresTapsAndRegrowsOnlyForChangedCounts)
{
    ResultsFixture fixture;
    auto data = resultsSummary(0.7, "Basic").timingAccuracy;
    // A null callback is what makes the card always open: with nothing to report a tap to, it
    // starts expanded and ignores its header.
    SummaryTimingWidget card(data, nullptr, fixture.scheduler);
    card.setBounds(0, 0, 328, card.heightForWidth(328));
    EXPECT_TRUE(card.isExpanded());
    EXPECT_EQ(card.currentBodyHeight(), 220.0);
    // The graph's area is 10 higher than the 220 of the body.
    EXPECT_EQ(card.graphBounds().getHeight(), 230);
    card.headerTapped();
    EXPECT_TRUE(card.isExpanded());
    fixture.play(1700ms);
    EXPECT_NEAR(card.graphProgress(), 1.0, 1e-6);

    // The same counts again (a rebuild): the bars stay.
    card.setTimingAccuracy(data);
    fixture.play(32ms);
    EXPECT_NEAR(card.graphProgress(), 1.0, 1e-6);
    // A changed count: from 0 again, right after the next frame.
    data.items[3].count += 1;
    card.setTimingAccuracy(data);
    EXPECT_EQ(card.graphProgress(), 0.0);
    // Growth has begun within 48 ms, so the 600 ms wait of the collapsible card does not apply to
    // changed data.
    fixture.play(48ms);
    EXPECT_GT(card.graphProgress(), 0.0);
    // A longer list counts as changed too.
    fixture.play(1100ms);
    // The added item has count 0, so the list differs by its length alone; comparing just the
    // shared items would miss it.
    data.items.push_back({SummaryTimingAccuracyType::missed, 0});
    card.setTimingAccuracy(data);
    // Progress was above 0 before, so this 0 proves the restart.
    EXPECT_EQ(card.graphProgress(), 0.0);

    // No data: no space.
    card.setTimingAccuracy(std::nullopt);
    // Height 0 lets the layout around the card close up without a special case for missing data.
    EXPECT_EQ(card.heightForWidth(328), 0);
}

TEST(SummaryCards, TheActivityDayViewGetsTheAlwaysOpenCardsAtItsWidth)
{
    ResultsFixture fixture;
    // Starts from an empty set of views and gets back one whose day card makers are filled in;
    // both take the data and the width.
    const auto views = withSummaryCards({});
    auto timing = views.dayTimingCard(SummaryTimingAccuracy{.perfectRatio = 0.8, .items = timingItems({5, 4, 3, 2, 1})}, 343);
    // The maker returns a general component, so the cast checks which card it really built before
    // its own methods are used.
    auto* timingCard = dynamic_cast<SummaryTimingWidget*>(timing.get());
    ASSERT_NE(timingCard, nullptr);
    EXPECT_FALSE(timingCard->isCollapsible());
    EXPECT_EQ(timing->getWidth(), 343);
    EXPECT_EQ(timing->getHeight(), timingCard->heightForWidth(343));
    EXPECT_GT(timing->getHeight(), 220 + 67);  // header, explanation and the open body

    auto consistency = views.dayConsistencyCard(SummaryDynamicConsistency{.overall = 0.5}, 343);
    auto* consistencyCard = dynamic_cast<SummaryDynamicConsistencyWidget*>(consistency.get());
    ASSERT_NE(consistencyCard, nullptr);
    // The gauge exists at once, without a tap, because this card is never collapsed.
    EXPECT_NE(consistencyCard->graph(), nullptr);
    EXPECT_EQ(consistency->getHeight(), consistencyCard->heightForWidth(343));
}

// Checks the gauge's life: none while closed, a new one at each opening, gone as soon as the card
// closes. After an opening it stays at 0 for at least 560 ms, moves by 760 and is at 1 by 1160.
TEST(SummaryDynamicConsistencyWidget, OpeningMakesANewGaugeThatSweepsInWhileNewDataDoesNot)
{
    ResultsFixture fixture;
    int expansions = 0;
    auto data = resultsSummary(0.7, "Basic").dynamicConsistency;
    SummaryDynamicConsistencyWidget card(
        data, [&] { ++expansions; }, fixture.scheduler);
    // The card is collapsed when its height is taken, so these bounds leave no room for the body.
    card.setBounds(0, 0, 328, card.heightForWidth(328));
    EXPECT_EQ(card.graph(), nullptr);
    EXPECT_EQ(card.currentBodyHeight(), 0.0);

    card.headerTapped();
    EXPECT_EQ(expansions, 1);
    ASSERT_NE(card.graph(), nullptr);
    fixture.play(560ms);
    EXPECT_EQ(card.graph()->progress(), 0.0);
    fixture.play(200ms);
    EXPECT_GT(card.graph()->progress(), 0.0);
    fixture.play(400ms);
    EXPECT_EQ(card.graph()->progress(), 1.0);
    // The gauge's square is 167 and sits in the open body.
    EXPECT_EQ(card.graph()->square().getWidth(), 167);

    data.hands.value = 0.3;
    card.setDynamicConsistency(data);
    // New data changes the texts at once and leaves the sweep finished; only a new gauge starts
    // from 0.
    EXPECT_EQ(card.graph()->progress(), 1.0);
    EXPECT_EQ(card.item(DynamicConsistencyType::hands).valueText(), "30%");

    card.headerTapped();
    // Closing discards the gauge immediately, not at the end of an animation, so a pointer from
    // graph() must not be kept across a tap.
    EXPECT_EQ(card.graph(), nullptr);
    card.headerTapped();
    ASSERT_NE(card.graph(), nullptr);
    EXPECT_EQ(card.graph()->progress(), 0.0);
    // Opening, closing and opening again each count once.
    EXPECT_EQ(expansions, 3);
}

TEST(ChapterTensionRodsWidget, RodsStartOneAfterAnotherAndARebuildNeverRestartsThem)
{
    ResultsFixture fixture;
    ChapterTensionRodsWidget rods(4, true, ChapterTensionRodsWidget::defaultInactiveColor, 66.0f, 104.0f, &fixture.frames,
                                  fixture.scheduler);
    // Start time of each rod in milliseconds after the row is made. The gaps differ (180, 120,
    // 150), so each rod needs its own entry.
    const int startTimes[] = {30, 210, 330, 480};
    int elapsed = 0;
    // Moves the clock to an absolute time in steps of 1 ms with one frame each, and does nothing
    // if that time has passed. The fine steps let the checks below look 1 ms before and 1 ms after
    // a start.
    auto stepTo = [&](int time) {
        while (elapsed < time) {
            fixture.scheduler.advance(1ms);
            fixture.scheduler.frame();
            ++elapsed;
            // Every frame rebuilds the row, as the results screen's animation does.
            rods.update(4, true);
        }
    };
    for (int rod = 0; rod < 4; ++rod) {
        SCOPED_TRACE(rod);
        stepTo(startTimes[rod] - 1);
        // One millisecond early, e.g. at 29 for the first rod, the clock must still be untouched,
        // although the row has been rebuilt in each step so far.
        EXPECT_EQ(rods.clock(rod).value(), 0.0);
        EXPECT_FALSE(rods.clock(rod).isAnimating());
        stepTo(startTimes[rod] + 1);
        EXPECT_TRUE(rods.clock(rod).isAnimating());
    }
    // Each runs to frame 37 in a second from its own start.
    stepTo(1029);
    // At 1029 the first rod has run 999 of its 1000 ms; at 1032 it is done, while the last one,
    // started at 480, is only 552 ms in. A rebuild that restarted the clocks would keep the first
    // below 37.
    EXPECT_LT(rods.clock(0).value(), 37.0);
    stepTo(1032);
    EXPECT_DOUBLE_EQ(rods.clock(0).value(), 37.0);
    EXPECT_TRUE(rods.clock(3).isAnimating());
    // 480 + 1000 = 1480, so 2 ms later the last rod has finished as well.
    stepTo(1482);
    for (int rod = 0; rod < 4; ++rod)
        EXPECT_DOUBLE_EQ(rods.clock(rod).value(), 37.0) << rod;
}

TEST(ChapterTensionRodsWidget, StartsPendingWhenTheRowGoesDoNothingAndStillRowsNeverAnimate)
{
    ResultsFixture fixture;
    {
        ChapterTensionRodsWidget rods(2, true, ChapterTensionRodsWidget::defaultInactiveColor, 66.0f, 104.0f, nullptr,
                                      fixture.scheduler);
        // At 100 ms the first rod has started at 30 and the second, due at 210, is still waiting
        // when the block destroys the row.
        fixture.play(100ms);
        EXPECT_TRUE(rods.clock(0).isAnimating());
    }
    // Takes the clock to 700 ms, past the last start at 480. A start that still reached for the
    // destroyed row would touch freed memory here.
    fixture.play(600ms);  // the other rods' starts come due with the row gone

    ChapterTensionRodsWidget still(3, false, ChapterTensionRodsWidget::defaultInactiveColor, 17.0f, 27.0f, nullptr,
                                   fixture.scheduler);
    fixture.play(600ms);
    for (int rod = 0; rod < 4; ++rod)
        EXPECT_EQ(still.clock(rod).value(), 0.0);
    // The width counts all four rods, 4 x 17 = 68, although only three are earned.
    EXPECT_EQ(still.preferredSize(), juce::Point<int>(68, 27));
}

TEST(ChapterTensionRodsWidget, EarnedRodsShowInColourAndTheOthersAsSilhouettes)
{
    ResultsFixture fixture;
    fixture.loadFrames();
    // Has had no frames loaded into it, unlike the fixture's model after loadFrames(); it must
    // outlive the rows that point to it.
    const AnimatedImageModel notLoaded;
    struct Case {
        bool animated;
        const AnimatedImageModel* frames;
        bool earnedInColour;
    };
    // Animated rods whose frames have not loaded yet show only their silhouettes.
    for (const auto& c : {Case{false, nullptr, true}, Case{true, &fixture.frames, true}, Case{true, &notLoaded, false}}) {
        SCOPED_TRACE(::testing::Message() << c.animated << " " << (c.frames == &notLoaded));
        ChapterTensionRodsWidget rods(2, c.animated, ChapterTensionRodsWidget::defaultInactiveColor, 66.0f, 104.0f, c.frames,
                                      fixture.scheduler);
        // 264 is four rods of 66, so each rod box has its full size in the picture.
        rods.setBounds(0, 0, 264, 104);
        // The last start is at 480 ms and a run takes 1000, so after 1600 ms the rods are at rest
        // and the picture does not depend on a moment in the animation.
        fixture.play(1600ms);
        const auto picture = rods.createComponentSnapshot(rods.getLocalBounds(), true, 1.0f);
        // Counts strongly saturated pixels in one rod's box, which tells colour from silhouette
        // without fixing any exact shade.
        auto colouredPixels = [&](int rod) {
            int count = 0;
            const auto box = rods.rodBox(rod).toNearestInt();
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    count += picture.getPixelAt(x, y).getSaturation() > 0.5f ? 1 : 0;
            return count;
        };
        // Compares with the silhouette's exact colour, so blended pixels at the edges do not
        // count; the limit of 300 leaves room for them.
        auto greyPixels = [&](int rod) {
            int count = 0;
            const auto box = rods.rodBox(rod).toNearestInt();
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    count += picture.getPixelAt(x, y) == ChapterTensionRodsWidget::defaultInactiveColor ? 1 : 0;
            return count;
        };
        for (int rod = 0; rod < 2; ++rod) {
            if (c.earnedInColour)
                EXPECT_GT(colouredPixels(rod), 300) << rod;
            else
                EXPECT_EQ(colouredPixels(rod), 0) << rod;
        }
        // Two rods are earned, so the third and fourth are silhouettes in all three cases, and
        // they must really be drawn, not just lack colour.
        for (int rod = 2; rod < 4; ++rod) {
            EXPECT_EQ(colouredPixels(rod), 0) << rod;
            EXPECT_GT(greyPixels(rod), 300) << rod;
        }
    }
}

// Heights below the header: closed 16 + 32 = 48, open without a pick 48 + 32 = 80, open with a
// pick 144 with nothing added.
TEST(SummarySectionWidget, BodyMovesBetweenItsThreeHeightsAndTheSelectionSurvivesClosing)
{
    ResultsFixture fixture;
    std::vector<Midi> practised;
    const auto summary = resultsSummary(0.7, "Basic");
    SummarySectionWidget card(
        summary, [&](const Midi& section) { practised.push_back(section); }, testing_support::withResultsStandIns({}),
        fixture.scheduler);
    card.setBounds(0, 0, 328, card.heightForWidth(328));
    const int header = card.headerBounds().getHeight();
    // Each call also moves the clock on by 320 ms, long enough for a height change to end, so it
    // has a side effect and its place between the steps matters.
    auto settledHeight = [&] {
        fixture.play(320ms);
        return card.heightForWidth(328) - header;
    };
    EXPECT_EQ(card.currentBodyHeight(), 16.0);
    EXPECT_EQ(card.heightForWidth(328) - header, 16 + 32);
    EXPECT_EQ(card.strip(), nullptr);

    card.toggleExpanded();
    EXPECT_EQ(settledHeight(), 48 + 32);
    ASSERT_NE(card.strip(), nullptr);
    EXPECT_FALSE(card.practiceButton().isVisible());

    // Picking the transition: the button shows and the body grows to 144, with no gap below.
    const auto transition = summary.transitions.front();
    card.selectionTapped(transition);
    fixture.play(150ms);
    // Halfway through, the body lies strictly between the two heights, which shows that it moves
    // and does not jump.
    EXPECT_GT(card.currentBodyHeight(), 48.0);
    EXPECT_LT(card.currentBodyHeight(), 144.0);
    EXPECT_EQ(settledHeight(), 144);
    EXPECT_TRUE(card.practiceButton().isVisible());

    // Closing and opening again keeps the pick.
    card.toggleExpanded();
    // A pick does not keep the closed card taller; the height falls back to the same 48 as at the
    // start.
    EXPECT_EQ(settledHeight(), 16 + 32);
    card.toggleExpanded();
    EXPECT_EQ(settledHeight(), 144);
    ASSERT_TRUE(card.selectedSection().has_value());
    EXPECT_EQ(card.selectedSection()->id, transition.id);

    // The bounds were last set while the card was closed. Laying it out at the new height gives
    // the button its place before the tap.
    card.setBounds(0, 0, 328, card.heightForWidth(328));
    tap(card.practiceButton());
    ASSERT_EQ(practised.size(), 1u);
    EXPECT_EQ(practised[0].id, transition.id);
    // A practised transition is reported with the special transition note, so the receiver can
    // tell it from an ordinary section.
    EXPECT_EQ(practised[0].note, Midi::transitionNote);

    // Tapping the picked marker again clears the pick: the button goes and the body shrinks to 48.
    card.selectionTapped(transition);
    EXPECT_FALSE(card.selectedSection().has_value());
    EXPECT_FALSE(card.practiceButton().isVisible());
    EXPECT_EQ(settledHeight(), 48 + 32);
}

}  // namespace
}  // namespace kelvanto
