// Pixel probes on the play-along scenes: the divider beside the 375-unit left pane, the banner,
// the practice transport's play button only while a practice run is paused, the grade bar only in
// performance, the counters' colours, the count-in number and the kit picture in the pane.
#include "scene_probes.h"

#include "utils/styles/theme.h"

namespace kelvanto::scenes {
namespace {

// Renders named play-along scenes and checks them by counting the pixels of one colour kind inside
// fixed rectangles, with single-pixel reads where a flat colour is expected. The small predicates
// say which pixels count, and the tests pass them to countPixels with a rectangle in scene
// coordinates. Minimum counts stay below the rectangle's full area, which leaves room for smoothed
// edges and text shapes, while an expected absence is checked as exactly zero. Each test renders
// its own pictures and keeps no state for the next one.
bool isPlayRed(juce::Colour c)
{
    return c.getRed() > 220 && c.getGreen() < 80 && c.getBlue() < 110;
}
// Greys fail this test because their channels are equal: a grey with green above 120 also has red
// above the limit of 60.
bool isPerfectGreen(juce::Colour c)
{
    return c.getGreen() > 120 && c.getRed() < 60 && c.getBlue() < 80;
}
// JUCE's brightness is the largest channel over 255, so 0.6 asks for all three channels to be at
// most 152. A full red has brightness 1 and is not ink, and neither is the divider's C9C9C9 at
// about 0.79.
bool isInk(juce::Colour c)
{
    return c.getBrightness() < 0.6f;
}
// The comparison is exact, so a pixel at a smoothed edge that is blended even slightly with the
// page already counts.
bool isNotPage(juce::Colour c)
{
    return c != Theme::pageBackground;
}
// Exact in the other direction: text on a card and the blended pixels of its edges are left out of
// the count.
bool isCardLight(juce::Colour c)
{
    return c == Theme::cardBackground;
}

TEST(PlayAlongScenes, PracticePausedShowsThePaneTheTransportAndTheHighway)
{
    const auto picture = renderNamedScene("playalong-practice");
    // A picture that is not valid ends the test here, since a probe that expects zero pixels would
    // prove nothing about it. The EXPECT checks below carry on after a failure, so one run reports
    // all the probes that miss.
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.getPixelAt(375, 400), juce::Colour(0xFFC9C9C9)) << "the divider";
    // The rectangle holds 94 x 94 = 8836 pixels, so the minimum is about a third of it.
    EXPECT_GT(countPixels(picture, {140, 630, 94, 94}, isPlayRed), 3000) << "the play button";
    EXPECT_GT(countPixels(picture, {30, 80, 320, 30}, isCardLight), 3000) << "the mode banner";
    EXPECT_GT(countPixels(picture, {90, 88, 200, 16}, isInk), 100) << "PRACTICE MODE";
    EXPECT_GT(countPixels(picture, {80, 340, 220, 180}, isNotPage), 10000) << "the kit picture";
    EXPECT_GT(countPixels(picture, {560, 15, 90, 45}, isPerfectGreen), 40) << "the perfect counter";
    EXPECT_EQ(countPixels(picture, {380, 10, 440, 12}, isPlayRed), 0) << "no grade bar in practice";
    EXPECT_GT(countPixels(picture, {400, 230, 400, 380}, isNotPage), 50000) << "the highway";
}

TEST(PlayAlongScenes, ALargeWindowShowsTheTallPaneWithTheLargestCover)
{
    const auto picture = renderNamedScene("playalong-practice-1400x1000");
    ASSERT_TRUE(picture.isValid());
    // The cover's card, 216 wide and centred in the pane: its 8-unit margin left of the picture.
    EXPECT_GT(countPixels(picture, {81, 200, 5, 100}, isCardLight), 400) << "the card's margin";
    // The card's left edge lies at (375 - 216) / 2 = 79.5, and this rectangle ends before x 70. A
    // wider or shifted card would put card pixels into it.
    EXPECT_EQ(countPixels(picture, {20, 200, 50, 100}, isCardLight), 0) << "nothing of the card left of it";
    EXPECT_GT(countPixels(picture, {100, 400, 175, 24}, isInk), 150) << "the song's title, centred under the cover";
    EXPECT_EQ(picture.getPixelAt(375, 500), juce::Colour(0xFFC9C9C9)) << "the divider";
}

TEST(PlayAlongScenes, ASheetRisesInTheLeftPaneOverItsDimmedPage)
{
    const auto picture = renderNamedScene("playalong-practice-sheet");
    ASSERT_TRUE(picture.isValid());
    const auto dimmed = picture.getPixelAt(300, 350);
    // A drop of 0.04 in brightness is about 10 of 255 levels, enough to tell the dimmed page from
    // the plain one without fixing the exact shade.
    EXPECT_LT(dimmed.getBrightness(), Theme::pageBackground.getBrightness() - 0.04f) << "the pane is dimmed";
    EXPECT_EQ(picture.getPixelAt(30, 470), Theme::pageBackground) << "the sheet";
    EXPECT_LT(picture.getPixelAt(1, 452).getBrightness(), Theme::pageBackground.getBrightness() - 0.04f) << "its rounded corner";
    EXPECT_GT(countPixels(picture, {140, 484, 100, 28}, isInk), 100) << "its title";
    EXPECT_GT(countPixels(picture, {70, 580, 80, 24}, isPlayRed), 100) << "the tempo slider's played part";
    EXPECT_GT(countPixels(picture, {560, 15, 90, 45}, isPerfectGreen), 40) << "the highway side is not dimmed";
}

TEST(PlayAlongScenes, TheSectionStripKeepsItsCardsTextsInsideThePane)
{
    const auto picture = renderNamedScene("playalong-practice-loop");
    ASSERT_TRUE(picture.isValid());
    // The strip opens scrolled into the first section: its card runs past the pane's left edge,
    // and its time and name show in the part that is in view; the second card shows whole.
    EXPECT_GT(countPixels(picture, {4, 558, 110, 18}, isInk), 100) << "00:00 A - Intro";
    EXPECT_GT(countPixels(picture, {240, 558, 110, 18}, isInk), 100) << "00:08 B - Verse";
    // The rectangle starts at x 377, just right of the divider at 375, so the divider itself is
    // not part of the probe.
    EXPECT_EQ(countPixels(picture, {377, 540, 20, 56}, isInk), 0) << "nothing past the pane";
    EXPECT_GT(countPixels(picture, {168, 248, 140, 20}, isInk), 100) << "Tempo: 120 BPM, the song's own";
}

TEST(PlayAlongScenes, PerformanceShowsTheGradeBarAndNoTransport)
{
    const auto picture = renderNamedScene("playalong-performance");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {392, 18, 420, 12},
                          [](juce::Colour c) { return c != Theme::pageBackground && c.getSaturation() > 0.5f; }),
              400)
        << "the grade bar's fill";
    EXPECT_EQ(countPixels(picture, {0, 700, 375, 51}, isPlayRed), 0) << "no play button in performance";
    // The same rectangle as in the practice scene but 45 lower, from y 60 instead of 15, because
    // the grade bar takes the space above.
    EXPECT_GT(countPixels(picture, {560, 60, 90, 45}, isPerfectGreen), 40) << "the counters sit under the grade bar";
    EXPECT_EQ(countPixels(picture, {0, 0, 374, 751}, isPerfectGreen), 0) << "nothing of the column reaches into the pane";
}

TEST(PlayAlongScenes, TheCountInShowsItsNumberOnTheHighway)
{
    const auto picture = renderNamedScene("playalong-countin");
    ASSERT_TRUE(picture.isValid());
    // The number "2", lighter than the dark stripe it lies on in the middle of the highway.
    const juce::Rectangle<int> number{570, 405, 70, 70};
    // The stripe's D9D9D9 has a brightness of about 0.85, below the 0.9 where the number's range
    // starts, so no pixel counts for both. The range's upper end at 0.99 keeps pure white out as
    // well.
    EXPECT_GT(countPixels(picture, number, [](juce::Colour c) { return c == juce::Colour(0xFFD9D9D9); }), 2000) << "the stripe";
    EXPECT_GT(countPixels(picture, number, [](juce::Colour c) { return c.getBrightness() > 0.9f && c.getBrightness() < 0.99f; }),
              400)
        << "the number";
}

TEST(PlayAlongScenes, TheLeftPaneAndTheBottomPanelAndTheCounters)
{
    const auto pane = renderNamedScene("left-pane");
    ASSERT_TRUE(pane.isValid());
    EXPECT_GT(countPixels(pane, {0, 10, 375, 40}, isInk), 300) << "the title and the bar items";
    EXPECT_GT(countPixels(pane, {140, 630, 94, 94}, isPlayRed), 3000) << "the bottom panel at the foot";

    const auto panel = renderNamedScene("bottom-panel-paused");
    ASSERT_TRUE(panel.isValid());
    // The same button as in the pane, but in the panel's own coordinates: 630 there against 265
    // here, a shift of 365.
    EXPECT_GT(countPixels(panel, {140, 265, 94, 94}, isPlayRed), 3000);
    EXPECT_GT(countPixels(panel, {20, 214, 60, 14},
                          [](juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 110; }),
              300)
        << "the scrubber's played part";
    // Red and green must both be above 200, which light greys meet and the played part's red, with
    // green below 90, does not.
    EXPECT_GT(countPixels(panel, {190, 214, 160, 14}, [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200; }),
              1000)
        << "the part still to play";

    const auto counters = renderNamedScene("counters-streak");
    ASSERT_TRUE(counters.isValid());
    EXPECT_GT(countPixels(counters, {218, 15, 90, 45}, isPerfectGreen), 60);
    EXPECT_GT(countPixels(counters, {16, 15, 90, 45}, isInk), 40) << "MISSED and its count";
}

}  // namespace
}  // namespace kelvanto::scenes
