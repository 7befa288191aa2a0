// Pixel probes on the reward and chapter scenes: the drum head's pie and rods, the keys, the
// reward dialogs, the popover with its level page, and the two chapter sheets.
#include "scene_probes.h"

#include <cmath>

namespace kelvanto::scenes {
namespace {

bool isRed(juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 110;
}
bool isWhite(juce::Colour c)
{
    return c.getBrightness() > 0.95f && c.getSaturation() < 0.05f;
}
bool isInk(juce::Colour c)
{
    return c.getBrightness() < 0.5f;
}
bool isBronze(juce::Colour c)
{
    return c.getRed() > 120 && c.getRed() > c.getBlue() + 50 && c.getGreen() > c.getBlue() + 10;
}
bool near(juce::Colour c, juce::Colour target, int tolerance = 6)
{
    return std::abs(c.getRed() - target.getRed()) <= tolerance && std::abs(c.getGreen() - target.getGreen()) <= tolerance &&
        std::abs(c.getBlue() - target.getBlue()) <= tolerance;
}

// A pixel on the drum's ring, `degrees` clockwise from the top, for a drum head of full width in
// a 375 x 440 scene.
juce::Colour ringAt(const juce::Image& picture, double degrees)
{
    const double angle = degrees * juce::MathConstants<double>::pi / 180.0;
    return picture.getPixelAt(juce::roundToInt(187.5 + 118.0 * std::sin(angle)),
                              juce::roundToInt(220.0 - 118.0 * std::cos(angle)));
}

TEST(RewardScenes, TheDrumHeadFillsFromThreeToFiveEighthsAndItsNewRodsAppear)
{
    const auto start = renderNamedScene("drumhead-e3n2-0ms");
    const auto settled = renderNamedScene("drumhead-e3n2-2500ms");
    ASSERT_TRUE(start.isValid() && settled.isValid());
    for (const double degrees : {20.0, 70.0, 120.0}) {
        EXPECT_TRUE(isRed(ringAt(start, degrees))) << degrees;
        EXPECT_TRUE(isRed(ringAt(settled, degrees))) << degrees;
    }
    // Between 3/8 and 5/8 of a turn: grey at the start, in colour once the fill has run.
    for (const double degrees : {160.0, 210.0}) {
        EXPECT_FALSE(isRed(ringAt(start, degrees))) << degrees;
        EXPECT_TRUE(isRed(ringAt(settled, degrees))) << degrees;
    }
    for (const double degrees : {250.0, 330.0}) {
        EXPECT_FALSE(isRed(ringAt(settled, degrees))) << degrees;
    }
    // Rod 4 (lower right) and rod 5 (lower left) only once they have screwed in; rod 6 never.
    const juce::Rectangle<int> rod4{260, 370, 110, 50}, rod5{70, 360, 70, 60}, rod6{0, 250, 60, 60};
    EXPECT_EQ(countPixels(start, rod4, isRed), 0);
    EXPECT_GT(countPixels(settled, rod4, isRed), 60);
    EXPECT_GT(countPixels(settled, rod5, isRed), 60);
    EXPECT_EQ(countPixels(settled, rod6, isRed), 0);
    // The open skin is the light grey with the white note.
    EXPECT_TRUE(near(settled.getPixelAt(140, 220), juce::Colour(0xFFC9C9C9)));
    EXPECT_GT(countPixels(settled, {165, 195, 45, 45}, isWhite), 80);
}

TEST(RewardScenes, ALockedDrumHeadIsDarkWithItsLock)
{
    const auto picture = renderNamedScene("drumhead-locked");
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(countPixels(picture, picture.getBounds(), isRed), 0);
    EXPECT_TRUE(near(picture.getPixelAt(140, 220), juce::Colour(0xFF757575)));
    EXPECT_LT(ringAt(picture, 90.0).getBrightness(), 0.25f);
    EXPECT_GT(countPixels(picture, {165, 200, 45, 45}, isWhite), 80);
}

TEST(RewardScenes, KeysShowBronzeEarnedSilverNewAndGoldAsALightSilhouette)
{
    const auto picture = renderNamedScene("keys-e1n1");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {22, 24, 96, 152}, isBronze), 1500);
    // The new silver key has played its animation over the silhouette: shaded, not one flat grey.
    EXPECT_LT(countPixels(picture, {140, 24, 96, 152}, [](juce::Colour c) { return c == juce::Colour(0xFFB8B8B8); }), 500);
    EXPECT_GT(countPixels(picture, {140, 24, 96, 152},
                          [](juce::Colour c) { return c.getBrightness() > 0.6f && c.getSaturation() < 0.1f; }),
              1000);
    EXPECT_GT(countPixels(picture, {258, 24, 96, 152}, [](juce::Colour c) { return near(c, juce::Colour(0xFFB8B8B8), 2); }),
              1500);
    EXPECT_EQ(countPixels(picture, {258, 24, 96, 152}, isBronze), 0);
}

TEST(RewardScenes, RewardDialogsShowTheirTitleTextPictureAndNext)
{
    const auto rods = renderNamedScene("reward-rods2");
    ASSERT_TRUE(rods.isValid());
    EXPECT_GT(countPixels(rods, {280, 90, 270, 40}, isWhite), 300);  // CONGRATULATIONS
    EXPECT_GT(countPixels(rods, {270, 145, 290, 30}, isWhite), 150);  // the sentence
    EXPECT_GT(countPixels(rods, {260, 230, 320, 320}, isRed), 6000);  // the drum head's pie
    EXPECT_GT(countPixels(rods, {320, 605, 190, 50}, [](juce::Colour c) { return c.getBrightness() > 0.9f; }), 4000);  // Next
    EXPECT_LT(rods.getPixelAt(10, 10).getBrightness(), 0.25f);  // the dark backdrop

    const auto key = renderNamedScene("reward-key1");
    ASSERT_TRUE(key.isValid());
    EXPECT_GT(countPixels(key, {280, 220, 270, 40}, isWhite), 300);
    EXPECT_GT(countPixels(key, {250, 310, 100, 150}, isBronze), 1500);
    EXPECT_EQ(countPixels(key, {370, 310, 220, 150}, isBronze), 0);
}

TEST(RewardScenes, KeyFootersShowTheLockedSilhouettesOrTheEarnedKeys)
{
    const auto picture = renderNamedScene("keys-footer");
    ASSERT_TRUE(picture.isValid());
    // Before the first key: a dark panel with the three silhouettes, the lock and white text.
    EXPECT_GT(countPixels(picture, {40, 40, 300, 100}, [](juce::Colour c) { return near(c, juce::Colour(0xFF464646), 3); }),
              2000);
    EXPECT_GT(countPixels(picture, {170, 60, 35, 40}, isWhite), 150);
    EXPECT_GT(countPixels(picture, {40, 140, 300, 40}, isWhite), 200);
    // With keys: the gold border and title, the keys, the sentence in ink.
    const auto gold = [](juce::Colour c) { return near(c, juce::Colour(0xFFC8A900), 30); };
    EXPECT_GT(countPixels(picture, {16, 210, 343, 4}, gold), 200);
    EXPECT_GT(countPixels(picture, {90, 225, 200, 30}, gold), 200);
    EXPECT_GT(countPixels(picture, {40, 265, 100, 110}, isBronze), 1500);
    EXPECT_GT(countPixels(picture, {40, 395, 300, 60}, isInk), 300);
}

TEST(RewardScenes, TheEarnedTileTurnsFromGreyToItsCover)
{
    const auto tileGrey = [](juce::Colour c) { return near(c, juce::Colour(0xFFC9C9C9), 3); };
    const auto cover = [](juce::Colour c) { return c.getSaturation() > 0.4f; };
    const juce::Rectangle<int> tile{50, 20, 100, 100};
    const auto start = renderNamedScene("tile-flip-0ms");
    const auto edgeOn = renderNamedScene("tile-flip-450ms");
    const auto end = renderNamedScene("tile-flip-1000ms");
    ASSERT_TRUE(start.isValid() && edgeOn.isValid() && end.isValid());
    EXPECT_GT(countPixels(start, tile, tileGrey), 7000);
    EXPECT_EQ(countPixels(start, tile, cover), 0);
    // Nearly edge-on: a narrow grey tile.
    EXPECT_GT(countPixels(edgeOn, tile, tileGrey), 1500);
    EXPECT_LT(countPixels(edgeOn, tile, tileGrey), 6000);
    EXPECT_GT(countPixels(end, tile, cover), 7000);
    EXPECT_EQ(countPixels(end, tile, tileGrey), 0);
}

TEST(RewardScenes, AchievementBadgesShowTheDrumHeadAndTheKeysSmall)
{
    const auto picture = renderNamedScene("achievement-badges");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {259, 16, 100, 88}, isRed), 1500);  // the drum head in colour
    EXPECT_GT(countPixels(picture, {280, 40, 60, 40}, [](juce::Colour c) { return c.getSaturation() > 0.3f && !isRed(c); }),
              300);  // cover
    EXPECT_GT(countPixels(picture, {278, 144, 22, 56}, isBronze), 150);
    EXPECT_GT(countPixels(picture, {318, 144, 22, 56}, [](juce::Colour c) { return near(c, juce::Colour(0xFFB8B8B8), 2); }), 150);
    EXPECT_EQ(countPixels(picture, {30, 134, 200, 76}, [](juce::Colour c) { return c != juce::Colour(0xFFFFFFFF); }), 0);
}

TEST(ChapterScenes, PopoverWithTwoBasicRodsShowsTheBasicPage)
{
    const auto picture = renderNamedScene("popover-basic2");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {130, 290, 110, 20}, isInk), 60);  // the song title
    EXPECT_GT(countPixels(picture, {60, 330, 50, 22}, isRed), 20);  // "Basic" chosen
    EXPECT_GT(countPixels(picture, {85, 400, 90, 90}, isRed), 600);  // two rods
    EXPECT_GT(countPixels(picture, {195, 400, 90, 90}, [](juce::Colour c) { return near(c, juce::Colour(0xFFC9C9C9), 4); }), 600);
    EXPECT_GT(countPixels(picture, {125, 552, 125, 36}, isRed), 3000);  // Perform
    EXPECT_GT(countPixels(picture, {150, 605, 80, 25}, isInk), 40);  // Practice
}

TEST(ChapterScenes, LevelPageShowsItsRodsStatisticsAndButtons)
{
    const auto picture = renderNamedScene("level-page");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {70, 35, 150, 85}, isRed), 900);  // three earned rods
    EXPECT_GT(countPixels(picture, {230, 35, 45, 85}, [](juce::Colour c) { return near(c, juce::Colour(0xFFC9C9C9), 4); }), 300);
    EXPECT_GT(countPixels(picture, {125, 145, 95, 20}, isInk), 60);  // Statistics
    EXPECT_GT(countPixels(picture, {105, 185, 130, 36}, isRed), 3000);
    // The box's gradient: white near its upper middle, darker towards its corner.
    EXPECT_GT(picture.getPixelAt(171, 80).getBrightness(), picture.getPixelAt(25, 275).getBrightness());
}

TEST(ChapterScenes, InformationSheetShowsTheSongAndWhatTheChapterTeaches)
{
    const auto picture = renderNamedScene("chapter-info");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {220, 15, 100, 30}, isInk), 100);  // Chapter 1
    EXPECT_GT(countPixels(picture, {34, 110, 100, 100}, [](juce::Colour c) { return c.getSaturation() > 0.4f; }), 8000);  // cover
    EXPECT_GT(countPixels(picture, {165, 95, 200, 70}, isInk), 300);  // title, artist
    EXPECT_GT(countPixels(picture, {165, 190, 160, 35}, [](juce::Colour c) { return c.getBrightness() < 0.7f; }), 100);  // tempo
    EXPECT_EQ(picture.getPixelAt(270, 620), juce::Colour(0xFFFFFFFF));  // panel
    EXPECT_TRUE(near(picture.getPixelAt(30, 345), juce::Colour(0xFFEBEBEB), 1));  // learn box
}

TEST(ChapterScenes, StatisticsSheetOnBestShowsBothCards)
{
    const auto picture = renderNamedScene("stats-best");
    ASSERT_TRUE(picture.isValid());
    const auto green = [](juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 80 && c.getBlue() < 80; };
    EXPECT_GT(countPixels(picture, {160, 64, 110, 32}, isRed), 20);  // "Best" chosen
    EXPECT_GT(countPixels(picture, {40, 148, 140, 22}, isInk), 100);  // the timing card's title
    EXPECT_GT(countPixels(picture, {462, 148, 45, 22}, green), 20);  // 60 % in green
    EXPECT_GT(countPixels(picture, {115, 372, 65, 48}, green), 2000);  // the perfect notes' bar
    EXPECT_GT(countPixels(picture, {462, 508, 45, 22}, isRed), 20);  // 55 % in red
}

}  // namespace
}  // namespace kelvanto::scenes
