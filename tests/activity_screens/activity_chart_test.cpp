// The Activity charts: axis tops and labels, totals and legends, the headline figures (also when
// no mean exists), and the shared geometry of slots, bars and fills.
#include "courses/scoped_time_zone.h"
#include "models/classes/activity_chart_texts.h"
#include "utils/time/local_calendar.h"
#include "widgets/charts/activity_chart_layout.h"
#include "widgets/charts/activity_playtime_painter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvanto;
using platform::localInstant;

namespace {

// Feeds tables of seconds and ratios to the chart text functions and compares the strings, then
// builds layouts and a playtime painter and reads back their coordinates, labels and pixels. The
// layout tests follow one path: dates go into build, slots come out, and bars and labels are
// derived from the slots. Drawing is checked by painting into an image and sampling single points.
// The geometry fixture fixes the time zone, because the slot labels come from local calendar
// dates.
TEST(ActivityChartTexts, PlaytimeAxisTopsAndLabels)
{
    // The top is the next step strictly above the largest value, in tens of minutes below an hour
    // and whole hours from there on: 599 s gives 10, 600 s gives 20, 3540 s (59 minutes) gives 60
    // and 3600 s gives 120.
    const struct {
        std::int64_t largestSeconds;
        int top;
        // Index 0 is the label at the top of the axis, 1 the middle at half the value, and 2 the
        // zero line.
        const char* labels[3];
    } cases[] = {
        {0, 10, {"0h 10m", "0h 5m", "0h "}},   {599, 10, {"0h 10m", "0h 5m", "0h "}},     {600, 20, {"0h 20m", "0h 10m", "0h "}},
        {3540, 60, {"1h ", "0h 30m", "0h "}},  {3600, 120, {"2h ", "1h ", "0h "}},        {5400, 120, {"2h ", "1h ", "0h "}},
        {9000, 180, {"3h ", "1h 30m", "0h "}}, {79200, 1380, {"23h ", "11h 30m", "0h "}},
    };
    for (const auto& c : cases) {
        const int top = playtimeAxisTopMinutes(c.largestSeconds);
        EXPECT_EQ(top, c.top) << c.largestSeconds;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(playtimeAxisLabel(top, i), c.labels[i]) << c.largestSeconds << " label " << i;
    }
    // 90 is no top that the function above returns beyond an hour; it is passed in directly to
    // check hours with minutes, and a half of 45 minutes.
    EXPECT_EQ(playtimeAxisLabel(90, 0), "1h 30m");
    EXPECT_EQ(playtimeAxisLabel(90, 1), "0h 45m");
    EXPECT_EQ(percentAxisLabel(0), "100%");
    EXPECT_EQ(percentAxisLabel(1), "50%");
    EXPECT_EQ(percentAxisLabel(2), "0%");
}

TEST(ActivityChartTexts, PeriodAndLegendTotals)
{
    // The two texts round differently. The period keeps one unit and drops the rest, so 5400 s
    // reads "1 hour", while the legend keeps the minutes as "1h 30m". Seconds short of a full
    // minute are dropped in both, so 59 s counts as nothing.
    const struct {
        std::int64_t seconds;
        const char* period;
        const char* legend;
    } cases[] = {
        {0, "0 minutes", "0 hours"},       {59, "0 minutes", "0 hours"},   {60, "1 minute", "0h 1m"},
        {59 * 60, "59 minutes", "0h 59m"}, {2700, "45 minutes", "0h 45m"}, {3600, "1 hour", "1 hour"},
        {5400, "1 hour", "1h 30m"},        {7200, "2 hours", "2 hours"},   {3 * 3600 + 59 * 60, "3 hours", "3h 59m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(periodTotalText(c.seconds), c.period) << c.seconds;
        EXPECT_EQ(legendTotalText(c.seconds), c.legend) << c.seconds;
    }
}

// Wraps bare ratios as chart items with default dates, since the figures tested here depend on the
// values alone.
std::vector<TimingAccuracyItem> accuracies(std::initializer_list<double> values)
{
    std::vector<TimingAccuracyItem> series;
    for (double value : values)
        series.push_back({value, {}});
    return series;
}

std::vector<DynamicConsistencyDay> consistency(std::initializer_list<std::pair<double, double>> values)
{
    std::vector<DynamicConsistencyDay> series;
    // One pair becomes one day with two entries, hands first and feet second.
    for (auto [hands, feet] : values)
        series.push_back({{{hands, DynamicConsistencyType::hands}, {feet, DynamicConsistencyType::feet}}, {}});
    return series;
}

TEST(ActivityChartTexts, FiguresAndTheirColoursAlsoWithoutAMean)
{
    // The flag in the figure turns true from 0.6 upwards. Timing accuracy skips zeros, so 0.9 and
    // 0.8 give 85%, but consistency counts them: (0.9 + 0.9 + 0.0 + 0.6) / 4 is 60%, where
    // skipping the zero would give 80%. Percentages are cut, not rounded, so 0.599 shows 59% and
    // stays below the limit.
    const struct {
        const char* name;
        ActivityFigure figure;
        ActivityFigure expected;
    } cases[] = {
        {"accuracies counted only where played", timingAccuracyFigure(accuracies({0, 0.9, 0, 0.8, 0, 0, 0})), {"85%", true}},
        {"a stored 0.57 is not 56", timingAccuracyFigure(accuracies({0.57})), {"57%", false}},
        {"no slot played has no mean", timingAccuracyFigure(accuracies({0, 0, 0})), {"0%", false}},
        {"no slots at all", timingAccuracyFigure({}), {"0%", false}},
        {"0.6 is good", timingAccuracyFigure(accuracies({0.5, 0.7})), {"60%", true}},
        {"consistency 0.599", dynamicConsistencyFigure(consistency({{0.599, 0.599}})), {"59%", false}},
        {"consistency 0.6, zeros counted", dynamicConsistencyFigure(consistency({{0.9, 0.9}, {0.0, 0.6}})), {"60%", true}},
        {"an empty consistency series", dynamicConsistencyFigure({}), {"0%", false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.figure, c.expected) << c.name;
    // Converting NaN to an integer is undefined in C++, so it has to be caught and shown as 0.
    EXPECT_EQ(wholePercent(std::nan("")), 0);
    // 0.29 * 100 is slightly below 29 in binary floating point, so plain truncation would give 28.
    EXPECT_EQ(wholePercent(0.29), 29);
}

class ActivityChartGeometry : public testing::Test {
protected:
    // Fixed for the whole test, so weekday and month labels do not depend on the machine's own
    // zone.
    testing_support::ScopedTimeZone zone{"America/New_York"};

    // Gives consecutive days from the 1st. The count is not checked against the month's length, so
    // the caller must pass one that fits.
    static std::vector<platform::Instant> days(int year, int month, int count)
    {
        std::vector<platform::Instant> dates;
        for (int day = 1; day <= count; ++day)
            dates.push_back(localInstant(year, month, day));
        return dates;
    }
};

TEST_F(ActivityChartGeometry, AxisLabelsSpanTheBandAndTheSlotsShareTheWidth)
{
    ActivityChartLayout layout;
    const float width = 343.0f;
    layout.build(width, {"100%", "50%", "0%"}, ActivityType::week, days(2026, 3, 7) /* Sun 1 to Sat 7 March */);

    const auto top = layout.axisLabelBounds(0), middle = layout.axisLabelBounds(1), bottom = layout.axisLabelBounds(2);
    // The labels span a band from 0 to 160: the first touches its top edge, the last its bottom
    // edge, and the middle one is centred at 80.
    EXPECT_FLOAT_EQ(top.getY(), 0.0f);
    EXPECT_FLOAT_EQ(middle.getCentreY(), 80.0f);
    EXPECT_FLOAT_EQ(bottom.getBottom(), 160.0f);
    EXPECT_FLOAT_EQ(top.getX(), 8.0f);
    // The plot runs between the centres of the outer labels, so a full bar ends level with the
    // middle of the "100%" text.
    EXPECT_FLOAT_EQ(layout.plotTop(), top.getHeight() / 2.0f);
    EXPECT_FLOAT_EQ(layout.plotBottom(), 160.0f - top.getHeight() / 2.0f);

    ASSERT_EQ(layout.slotCount(), 7);
    // 36 is kept free on both sides, so seven slots share 343 - 72 = 271, about 38.7 for one. The
    // bar takes that less a gap of 8.
    const float pitch = (width - 72.0f) / 7.0f;
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(layout.slotBar(i).getX(), 36.0f + static_cast<float>(i) * pitch) << i;
        EXPECT_FLOAT_EQ(layout.slotBar(i).getWidth(), pitch - 8.0f) << i;
    }
    EXPECT_EQ(layout.slotLabel(0), "Sun");
    EXPECT_EQ(layout.slotLabel(6), "Sat");
    EXPECT_FLOAT_EQ(layout.barRadius(), 5.0f);
}

TEST_F(ActivityChartGeometry, MonthsOf28To31DaysLabelTheFirstAndEverySeventhDay)
{
    // The shortest month, one of 30 days and one of 31 cover different slot widths under the same
    // five labels.
    for (auto [month, count] : {std::pair{2, 28}, std::pair{4, 30}, std::pair{1, 31}}) {
        ActivityChartLayout layout;
        layout.build(343.0f, {"a", "b", "c"}, ActivityType::month, days(2026, month, count));
        ASSERT_EQ(layout.slotCount(), count);
        std::vector<juce::String> labelled;
        for (int i = 0; i < count; ++i)
            if (layout.slotLabel(i).isNotEmpty())
                labelled.push_back(layout.slotLabel(i));
        EXPECT_EQ(labelled, (std::vector<juce::String>{"1", "7", "14", "21", "28"})) << month;
        EXPECT_FLOAT_EQ(layout.slotBar(0).getWidth(), (343.0f - 72.0f) / static_cast<float>(count) - 2.0f);
        // The gap of 2 follows the last bar too, so the bar ends that much before the right
        // margin.
        EXPECT_FLOAT_EQ(layout.slotBar(count - 1).getRight() + 2.0f, 343.0f - 36.0f);
        EXPECT_FLOAT_EQ(layout.barRadius(), 2.5f);
    }
}

TEST_F(ActivityChartGeometry, SlotLabelsNeverRunIntoTheirNeighbours)
{
    // The year's twelve months on the card of the narrowest window, and a week on the same card.
    std::vector<platform::Instant> months;
    for (int month = 1; month <= 12; ++month)
        months.push_back(localInstant(2026, month, 1));
    // Twelve narrow slots and seven wide ones go through the same checks, since the label widths
    // and the room for them differ.
    for (const auto& [type, dates] : {std::pair{ActivityType::year, months}, std::pair{ActivityType::week, days(2026, 3, 7)}}) {
        ActivityChartLayout layout;
        layout.build(311.0f, {"a", "b", "c"}, type, dates);
        ASSERT_EQ(layout.slotCount(), static_cast<int>(dates.size()));
        for (int i = 0; i < layout.slotCount(); ++i) {
            const auto label = layout.slotLabelBounds(i);
            EXPECT_GT(label.getWidth(), 0.0f) << layout.slotLabel(i);
            // The tolerance leaves room for a label being shifted or rounded by up to 1.5 pixels
            // from its bar's centre.
            EXPECT_NEAR(label.getCentreX(), layout.slotBar(i).getCentreX(), 1.5f) << "centred on its slot";
            if (i > 0) {
                // At least 2 pixels must stay free between neighbouring labels; merely not
                // overlapping is not enough.
                EXPECT_LE(layout.slotLabelBounds(i - 1).getRight() + 2.0f, label.getX())
                    << layout.slotLabel(i - 1) << " runs into " << layout.slotLabel(i);
            }
        }
        EXPECT_EQ(layout.slotLabel(3), type == ActivityType::year ? "Apr" : "Wed");
    }
}

TEST_F(ActivityChartGeometry, SundaysOfAMonthAreDarker)
{
    ActivityChartLayout layout;
    layout.build(343.0f, {"a", "b", "c"}, ActivityType::month, days(2026, 1, 31));  // Sundays: 4, 11, 18, 25
    juce::Image picture(juce::Image::ARGB, 343, 180, true);
    {
        // The graphics context ends with this block, so drawing is finished before pixels are
        // read.
        juce::Graphics g(picture);
        layout.paintBackgroundBars(g);
    }
    for (int day = 1; day <= 31; ++day) {
        // The centre of a bar is sampled because its edges and rounded corners may be blended with
        // the background.
        const auto centre = layout.slotBar(day - 1).getCentre().toInt();
        const bool sunday = day % 7 == 4;
        EXPECT_EQ(picture.getPixelAt(centre.x, centre.y),
                  sunday ? ActivityChartLayout::sundayBarBackground : ActivityChartLayout::barBackground)
            << day;
    }
}

TEST_F(ActivityChartGeometry, AFillStaysInsideItsBarAlsoWhenTheAnimationOvershoots)
{
    // The bar covers x from 10 to 30 and y from 10 to 110, so one pixel of height stands for one
    // percent.
    const juce::Rectangle<float> bar(10.0f, 10.0f, 20.0f, 100.0f);
    const auto fill = juce::Colour(0xFF00A21F);
    auto paint = [&](double value, double animation) {
        juce::Image picture(juce::Image::ARGB, 40, 120, true);
        juce::Graphics g(picture);
        ActivityChartLayout::paintBarFill(g, bar, 5.0f, value, animation, fill);
        return picture;
    };
    const auto half = paint(0.5, 1.0);
    // A value of 0.5 fills the lower half, from y 60 to 110, so 65 is coloured and 55 is still
    // transparent.
    EXPECT_EQ(half.getPixelAt(20, 100), fill);
    EXPECT_EQ(half.getPixelAt(20, 65), fill);
    EXPECT_EQ(half.getPixelAt(20, 55).getAlpha(), 0);

    // 1.3 times the height would reach up to y -20. The fill has to stop at the bar's top edge, y
    // 10, and keep to its rounded corners.
    const auto overshoot = paint(1.0, 1.3);
    EXPECT_EQ(overshoot.getPixelAt(20, 11), fill);
    EXPECT_EQ(overshoot.getPixelAt(20, 8).getAlpha(), 0) << "the fill left its bar";
    EXPECT_EQ(overshoot.getPixelAt(10, 10).getAlpha(), 0) << "the bar's rounded corner was filled";

    const auto nothing = paint(0.0, 1.0);
    EXPECT_EQ(nothing.getPixelAt(20, 105).getAlpha(), 0);

    // Courses below free play: a hard split at the courses' share.
    juce::Image split(juce::Image::ARGB, 40, 120, true);
    {
        juce::Graphics g(split);
        ActivityChartLayout::paintBarFill(g, bar, 5.0f, 1.0, 1.0, juce::Colour(0xFF0071D3), juce::Colour(0xFF00B6F2), 0.25);
    }
    // With a share of 0.25 the second colour takes the lowest 25 pixels, from y 85 down, so 100
    // shows it and 80 shows the first colour.
    EXPECT_EQ(split.getPixelAt(20, 100), juce::Colour(0xFF00B6F2));
    EXPECT_EQ(split.getPixelAt(20, 80), juce::Colour(0xFF0071D3));
}

TEST_F(ActivityChartGeometry, PlaytimeAxisFollowsTheLargestSlotWhateverTheFilterAndTheDayViewHasTwoBars)
{
    const auto slot = [](std::int64_t freePlay, std::int64_t courses) {
        return PlaytimeDay{localInstant(2026, 3, 1), {{PlaytimeType::freePlay, freePlay}, {PlaytimeType::courses, courses}}};
    };
    ActivityPlaytimePainter chart;
    chart.setBounds(0, 0, 343, 180);
    // The filter asks for free play, whose largest slot is 1200 s and would give a top of 30. The
    // axis uses both types together, 600 + 3000 = 3600 s, so it does not jump when the filter
    // changes.
    chart.setData({slot(600, 3000), slot(1200, 0)}, ActivityType::week, PlaytimeType::freePlay);
    EXPECT_EQ(chart.axisTopMinutes(), 120);  // 60 minutes in the first slot, both types counted

    chart.setBounds(0, 0, 343, 160);
    // The same painter is reused for a day, so the bars and the slot count below also show that
    // nothing of the week remains.
    chart.setData({slot(2700, 900)}, ActivityType::day, std::nullopt);
    EXPECT_EQ(chart.axisTopMinutes(), 120);
    // Each half is 119.5 wide and its bar 111.5. The first bar ends at 163.5 and the second begins
    // at 179.5, which leaves 16 between them and 52 at both sides.
    const float half = (343.0f - 104.0f) / 2.0f;
    EXPECT_FLOAT_EQ(chart.dayBar(0).getX(), 52.0f);
    EXPECT_FLOAT_EQ(chart.dayBar(0).getWidth(), half - 8.0f);
    EXPECT_FLOAT_EQ(chart.dayBar(1).getX(), 52.0f + half + 8.0f);
    EXPECT_FLOAT_EQ(chart.dayBar(1).getRight(), 343.0f - 52.0f);
    // The day view places its two bars itself, so the shared layout holds no slots and must not be
    // asked for slot bars.
    EXPECT_EQ(chart.layout().slotCount(), 0);
}

}  // namespace
