// Pixel probes on the Activity tab's scenes: the selected period, the day ring, the chart colours
// where the bars and lines are, darker Sundays, empty slots and the loading and empty states.
#include "scene_probes.h"

#include <cstdlib>

namespace kelvanto::scenes {
namespace {

// Renders the activity scenes and tests pixel colours where the charts should be. This function
// builds a predicate that adds up the red, green and blue differences, ignores alpha, and accepts
// a sum up to the tolerance. Against 0xFF00A21F, the colour (10, 170, 31) differs by 10 + 8 + 0 =
// 18 and passes the default of 24. The chart tests work out bar centres from their own copy of the
// layout numbers, so a change to chart margins or gaps must be repeated here.
auto near(juce::Colour target, int tolerance = 24)
{
    return [=](juce::Colour c) {
        return std::abs(c.getRed() - target.getRed()) + std::abs(c.getGreen() - target.getGreen()) +
            std::abs(c.getBlue() - target.getBlue()) <=
            tolerance;
    };
}

// The greys 0xE8 and 0xEF differ by 7 in each channel, 21 in all, which the default tolerance
// would accept as equal. Checks on the greys therefore pass 6 or 3.
const juce::Colour selectedGreen{0xFF00A21F}, freePlay{0xFF0071D3}, courses{0xFF00B6F2}, hands{0xFF0B8936}, feet{0xFF0099D3},
    gold{0xFFC8A900}, barBackground{0xFFE8E8E8}, sundayBar{0xFFC9C9C9}, listBackground{0xFFEFEFEF};

bool isInk(juce::Colour c)
{
    // Brightness is the largest channel divided by 255, so dark text passes, while even the Sunday
    // grey, 201 / 255 = 0.79, does not.
    return c.getBrightness() < 0.6f;
}

TEST(ActivityScenes, DayViewShowsTheSelectedPeriodTheRingedDayAndBothBars)
{
    const auto picture = renderNamedScene("activity-day");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {16, 70, 78, 28}, near(selectedGreen, 60)), 300);  // "Day" selected
    // The zero count matters as much as the one above: it catches a selection drawn on both
    // periods.
    EXPECT_EQ(countPixels(picture, {104, 70, 78, 28}, near(selectedGreen, 60)), 0);  // "Week" not
    EXPECT_GT(countPixels(picture, {276, 338, 50, 50}, near(gold)), 30);  // Saturday's ring
    EXPECT_EQ(countPixels(picture, {48, 338, 50, 50}, near(gold)), 0);
    EXPECT_GT(countPixels(picture, {60, 650, 125, 50}, near(freePlay)), 1500);
    EXPECT_GT(countPixels(picture, {190, 640, 120, 60}, near(courses)), 1500);
    EXPECT_GT(countPixels(picture, {40, 500, 120, 20}, isInk), 40);  // "Playtime"
    EXPECT_GT(countPixels(picture, {210, 915, 115, 70}, near(gold)), 100);  // a reward's badge
}

TEST(ActivityScenes, WeekViewDrawsEveryChart)
{
    const auto picture = renderNamedScene("activity-week");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {40, 530, 300, 180}, near(courses)), 800);
    EXPECT_GT(countPixels(picture, {40, 530, 300, 180}, near(freePlay)), 800);
    EXPECT_GT(countPixels(picture, {40, 960, 300, 190}, near(selectedGreen)), 2000);  // timing bars
    EXPECT_GT(countPixels(picture, {30, 1380, 330, 190}, near(hands)), 60);
    EXPECT_GT(countPixels(picture, {30, 1380, 330, 190}, near(feet)), 60);
    EXPECT_GT(countPixels(picture, {30, 1640, 320, 60}, isInk), 100);  // "Achievements" and a day
}

TEST(ActivityScenes, AWeekAcrossTheClockChangeHasSevenSlotsAndEmptyDaysShowOnlyTheirBar)
{
    const auto picture = renderNamedScene("activity-week-dst");
    ASSERT_TRUE(picture.isValid());
    const float pitch = (343.0f - 72.0f) / 7.0f;
    for (int slot = 0; slot < 7; ++slot) {
        // Each bar is 8 narrower than its slot. With a pitch of about 38.7, slot 0 is centred at x
        // = 67 and slot 6 at x = 299.
        const int centre = static_cast<int>(16.0f + 36.0f + pitch * static_cast<float>(slot) + (pitch - 8.0f) / 2.0f);
        const int painted = countPixels(picture, {centre - 2, 560, 4, 130}, [](juce::Colour c) {
            return near(barBackground, 6)(c) || near(freePlay)(c) || near(courses)(c);
        });
        // The strip has 4 * 130 = 520 pixels; the limit of 400 allows for edges and blended
        // pixels.
        EXPECT_GT(painted, 400) << "slot " << slot;
        const bool played = slot != 1 && slot != 6;
        // An empty day must be plain background in all 520 pixels, and a played day must not be.
        // Slots 1 and 6 are the zero entries of weekReport.
        EXPECT_EQ(countPixels(picture, {centre - 2, 560, 4, 130}, near(barBackground, 6)) == 4 * 130, !played) << "slot " << slot;
    }
}

TEST(ActivityScenes, MonthViewDarkensSundays)
{
    const auto picture = renderNamedScene("activity-month31");
    ASSERT_TRUE(picture.isValid());
    const float pitch = (343.0f - 72.0f) / 31.0f;
    auto barTop = [&](int day) {
        // Days count from 1, hence the day - 1. Day 4 gives 52 + 3 * 8.74 + 3.37, so x = 81.
        const float centre = 16.0f + 36.0f + pitch * static_cast<float>(day - 1) + (pitch - 2.0f) / 2.0f;
        return picture.getPixelAt(static_cast<int>(centre), 272);
    };
    // These are the Sundays of January 2026, the month the scene selects.
    for (int day : {4, 11, 18, 25})
        EXPECT_TRUE(near(sundayBar, 6)(barTop(day))) << day;
    // Days 12 and 31 are played in monthReport, so this also needs their fill to end below y =
    // 272.
    for (int day : {2, 5, 12, 31})
        EXPECT_TRUE(near(barBackground, 6)(barTop(day))) << day;
}

TEST(ActivityScenes, YearViewFillsPlayedMonthsOnly)
{
    const auto picture = renderNamedScene("activity-year");
    ASSERT_TRUE(picture.isValid());
    const float pitch = (343.0f - 72.0f) / 12.0f;
    // Months count from 0 here, so index 4 is the one with zero hours in yearReport. The probe
    // sits near the foot of the bar, where even a low month such as index 0 is filled.
    auto bottomOf = [&](int month) {
        const float centre = 16.0f + 36.0f + pitch * static_cast<float>(month) + (pitch - 2.0f) / 2.0f;
        return picture.getPixelAt(static_cast<int>(centre), 405);
    };
    EXPECT_TRUE(near(barBackground, 6)(bottomOf(4)));  // May: nothing played
    EXPECT_TRUE(near(courses)(bottomOf(6)));
    EXPECT_TRUE(near(courses)(bottomOf(0)));
}

TEST(ActivityScenes, EmptyAndLoadingStatesAreNotBlank)
{
    const auto empty = renderNamedScene("activity-nodata");
    ASSERT_TRUE(empty.isValid());
    EXPECT_GT(countPixels(empty, {100, 200, 175, 130}, [](juce::Colour c) { return !near(listBackground, 6)(c); }), 2000);
    EXPECT_GT(countPixels(empty, {40, 375, 295, 30}, isInk), 150);

    const auto loading = renderNamedScene("activity-loading");
    ASSERT_TRUE(loading.isValid());
    EXPECT_GT(countPixels(loading, {167, 204, 40, 40}, [](juce::Colour c) { return c.getBrightness() < 0.8f; }), 20);
    // Nothing may be drawn below the loading sign, so a chart left there would fail this.
    EXPECT_EQ(countPixels(loading, {0, 300, 375, 200}, [](juce::Colour c) { return !near(listBackground, 3)(c); }), 0);
}

}  // namespace
}  // namespace kelvanto::scenes
