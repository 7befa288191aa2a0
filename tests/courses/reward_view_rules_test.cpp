// The rules of the reward pictures and the chapter sheets' figures, against hand-computed values.
#include "models/classes/chapter_statistics.h"
#include "models/classes/reward_view_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvanto {
namespace {

namespace rv = reward_views;

// Checks the rules behind the reward pictures, the reward dialog's sentences and the figures on
// the chapter sheets. The functions under test take plain counts, flags or an optional animation
// progress and return a state, a weight or a text, so no drawing is involved and the tests share
// no state. The statistics tests go through a small builder that fills in just the report fields
// they need, and they include absent, empty and out-of-range input.
TEST(DrumHeadRules, ThreeEarnedAndTwoNewRodsStandAppearAndStayAway)
{
    std::vector<rv::RodState> states;
    for (int i = 0; i < rv::drumHeadRodCount; ++i)
        states.push_back(rv::rodState(i, 3, 2));
    using S = rv::RodState;
    EXPECT_EQ(states,
              (std::vector<S>{S::still, S::still, S::still, S::appearing, S::appearing, S::absent, S::absent, S::absent}));
    // Rods 4 and 5 start 390 and 480 ms after the build.
    EXPECT_EQ(rv::rodStartDelayMilliseconds[3], 390);
    EXPECT_EQ(rv::rodStartDelayMilliseconds[4], 480);
    for (int i = 0; i < rv::drumHeadRodCount; ++i)
        EXPECT_EQ(rv::rodState(i, 8, 0), S::still);
}

TEST(DrumHeadRules, LookOfOpenLockedAndOpeningDrumHeads)
{
    struct Case {
        const char* name;
        bool earned, locked;
        // Progress of the opening animation from 0 to 1; empty means that no animation is running.
        std::optional<double> unlock;
        rv::GreyWeights weights;
        std::optional<double> lock, note;
        double scale;  // at a width of 375
    };
    const rv::GreyWeights luma{0.2126, 0.7152, 0.0722};
    // While opening, the grey weights move from 0.1 towards the luma weights by 0.8 times the
    // progress. Half-way, red is 0.1 + 0.4 * (0.2126 - 0.1) = 0.14504. The lock fades out as 1 -
    // progress and the note fades in with the progress. The scale grows to 1.25 at half-way and is
    // back at 1 at the end. A given progress takes precedence over the locked look.
    const Case cases[] = {
        {"open", false, false, std::nullopt, luma, std::nullopt, 1.0, 1.0},
        {"earned", true, false, std::nullopt, luma, std::nullopt, std::nullopt, 1.0},
        {"locked", false, true, std::nullopt, {0.1, 0.1, 0.1}, 1.0, std::nullopt, 1.0},
        {"opening half-way", false, true, 0.5, {0.1 + 0.4 * 0.1126, 0.1 + 0.4 * 0.6152, 0.1 + 0.4 * -0.0278}, 0.5, 0.5, 1.25},
        {"opened", false, false, 1.0, {0.19008, 0.59216, 0.07776}, 0.0, 1.0, 1.0},
        {"opening at a quarter",
         false,
         true,
         0.25,
         {0.1 + 0.2 * 0.1126, 0.1 + 0.2 * 0.6152, 0.1 + 0.2 * -0.0278},
         0.75,
         0.25,
         1.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto weights = rv::greyWeights(c.locked, c.unlock);
        EXPECT_NEAR(weights.red, c.weights.red, 1e-9);
        EXPECT_NEAR(weights.green, c.weights.green, 1e-9);
        EXPECT_NEAR(weights.blue, c.weights.blue, 1e-9);
        // Compares presence first: an absent lock is not the same as one with opacity 0, which the
        // opened row expects. It also guards the dereference below.
        EXPECT_EQ(rv::lockOpacity(c.locked, c.unlock).has_value(), c.lock.has_value());
        if (c.lock) {
            EXPECT_NEAR(*rv::lockOpacity(c.locked, c.unlock), *c.lock, 1e-9);
        }
        EXPECT_EQ(rv::noteOpacity(c.earned, c.locked, c.unlock), c.note);
        EXPECT_NEAR(rv::drumHeadScale(375.0, c.unlock), c.scale, 1e-9);
    }
    // The scale is relative to a width of 375, so a 168 wide drum head is drawn at 0.448.
    EXPECT_NEAR(rv::drumHeadScale(168.0, std::nullopt), 168.0 / 375.0, 1e-12);
    EXPECT_DOUBLE_EQ(rv::skinOpacity(0.5), 0.5);
    EXPECT_DOUBLE_EQ(rv::skinOpacity(std::nullopt), 1.0);
}

TEST(DrumHeadRules, PixelScaleBucketsAtTheirBounds)
{
    // The upper bounds belong to the lower bucket: 1.5 still gives 1 and 2.5 still gives 2.
    const std::pair<double, int> cases[] = {{1.0, 1}, {1.5, 1}, {1.51, 2}, {2.0, 2}, {2.5, 2}, {2.51, 3}, {3.0, 3}};
    for (const auto& [ratio, bucket] : cases)
        EXPECT_EQ(rv::pixelScaleBucket(ratio), bucket) << ratio;
}

TEST(DrumKeyRules, EarnedNewAndSilhouetteKeys)
{
    using K = rv::KeyState;
    // The arguments are the key's index, the keys held before and the new ones. With one of each,
    // key 0 is already there, key 1 appears and key 2 stays a silhouette.
    EXPECT_EQ(rv::keyState(0, 1, 1), K::picture);
    EXPECT_EQ(rv::keyState(1, 1, 1), K::appearing);
    EXPECT_EQ(rv::keyState(2, 1, 1), K::silhouette);
    EXPECT_EQ(rv::keyState(0, 0, 0), K::silhouette);
    EXPECT_TRUE(rv::hasDarkSilhouettes(0));
    EXPECT_FALSE(rv::hasDarkSilhouettes(1));
}

TEST(RewardTexts, DialogSentencesAndFooter)
{
    struct Case {
        std::optional<std::int64_t> rods, keys;
        const char* text;
    };
    // Rods take precedence over keys, and the drum head sentence is used when neither count is
    // given. A count of 1 takes the singular.
    const Case cases[] = {
        {1, std::nullopt, "You've earned 1 tension rod."},
        {2, std::nullopt, "You've earned 2 tension rods."},
        {2, 1, "You've earned 2 tension rods."},  // rods come first
        {std::nullopt, 1, "You've earned 1 drum key."},
        {std::nullopt, 3, "You've earned 3 drum keys."},
        {std::nullopt, std::nullopt, "You've earned a custom drum head."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rv::earnedAchievementText(c.rods, c.keys), c.text);
    EXPECT_EQ(rv::drumKeyFooterText(3), "Great job! You've earned all drum keys available in this course.");
    EXPECT_EQ(rv::drumKeyFooterText(1),
              "You've earned 1 drum key. Perform the chapters again to earn more tension rods to unlock additional keys.");
    EXPECT_EQ(rv::drumKeyFooterText(2),
              "You've earned 2 drum keys. Perform the chapters again to earn more tension rods to unlock additional keys.");
}

// The details and the overall consistency values are set independently, so a report without
// details can still carry dynamics.
TrackingResponse reportWith(std::optional<TrackingDetailsResponse> details, double hands = 0.0, double feet = 0.0)
{
    TrackingResponse report;
    report.details = details;
    report.overall.dynamicConsistencyHands = hands;
    report.overall.dynamicConsistencyFeet = feet;
    return report;
}

TEST(ChapterStatistics, TimingFromTheReportsNoteCounts)
{
    using T = SummaryTimingAccuracyType;
    // Misplayed notes do not lower the share of perfect ones.
    const auto timing = chapter_statistics::timingAccuracy(reportWith(TrackingDetailsResponse{
        .streakNotes = 9, .perfectNotes = 6, .earlyNotes = 2, .lateNotes = 1, .missedNotes = 1, .misplayedNotes = 5}));
    // The share is perfect / (perfect + early + late + missed) = 6 / (6 + 2 + 1 + 1) = 0.6. Streak
    // and misplayed notes are listed as items but stay out of the sum. Counting the 5 misplayed
    // ones would give 0.4.
    ASSERT_TRUE(timing);
    EXPECT_DOUBLE_EQ(timing->perfectRatio, 0.6);
    EXPECT_EQ(timing->totalNotes, 0);
    EXPECT_EQ(timing->items,
              (std::vector<SummaryTimingAccuracyItem>{
                  {T::streak, 9}, {T::perfect, 6}, {T::early, 2}, {T::late, 1}, {T::missed, 1}, {T::misplayed, 5}}));

    // Details whose counts are all zero still give a result with six items, and a ratio of 0
    // instead of a division by zero. Missing details give no result at all.
    const auto empty = chapter_statistics::timingAccuracy(reportWith(TrackingDetailsResponse{}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->perfectRatio, 0.0);
    EXPECT_EQ(empty->items.size(), 6u);

    EXPECT_FALSE(chapter_statistics::timingAccuracy(reportWith(std::nullopt)));
}

TEST(ChapterStatistics, CountsFromAHostileServiceStayInRange)
{
    // A plain 64-bit sum of 4 and the largest count would overflow, so the ratio is checked to
    // stay between 0 and 1. The listed counts are narrowed to int: the late count is capped at its
    // maximum and the negative early count becomes 0.
    const auto timing = chapter_statistics::timingAccuracy(reportWith(TrackingDetailsResponse{
        .perfectNotes = 4, .earlyNotes = -10, .lateNotes = std::numeric_limits<std::int64_t>::max(), .missedNotes = 0}));
    ASSERT_TRUE(timing);
    EXPECT_GE(timing->perfectRatio, 0.0);
    EXPECT_LE(timing->perfectRatio, 1.0);
    EXPECT_EQ(timing->items[3].count, std::numeric_limits<int>::max());
    EXPECT_EQ(timing->items[2].count, 0);
}

TEST(ChapterStatistics, DynamicsAndSheetTexts)
{
    const auto dynamics = chapter_statistics::dynamicConsistency(reportWith(std::nullopt, 0.7, 0.4));
    EXPECT_DOUBLE_EQ(dynamics.hands.value, 0.7);
    EXPECT_DOUBLE_EQ(dynamics.feet.value, 0.4);
    // The overall value is the mean of hands and feet: (0.7 + 0.4) / 2 = 0.55.
    EXPECT_NEAR(dynamics.overall, 0.55, 1e-12);
    EXPECT_EQ(dynamics.hands.type, DynamicConsistencyType::hands);
    EXPECT_EQ(dynamics.feet.type, DynamicConsistencyType::feet);

    // The title takes an index counted from 0.
    EXPECT_EQ(chapter_statistics::chapterTitle(0), "Chapter 1");
    // Fractions are cut off, not rounded, so 92.7 becomes 92. NaN gives 0 and huge values stop at
    // 1000000000, because converting a double that does not fit an integer type is undefined
    // behaviour.
    EXPECT_EQ(chapter_statistics::tempoText(92.7), "Tempo: 92 BPM");
    EXPECT_EQ(chapter_statistics::tempoText(std::nan("")), "Tempo: 0 BPM");
    EXPECT_EQ(chapter_statistics::tempoText(1.0e300), "Tempo: 1000000000 BPM");
    EXPECT_EQ(chapter_statistics::timeSignaturesText("4/4, 3/4"), "Time Signatures: 4/4, 3/4");
}

}  // namespace
}  // namespace kelvanto
