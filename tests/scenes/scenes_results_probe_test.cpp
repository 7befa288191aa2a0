// Pixel probes on the results scenes: the earned rods in colour and the others grey (also half way
// through their start), the verdict, the buttons and the practice button, the timing bars for six
// and five kinds, the gauge's arcs ending where their values say, and the section card's heights.
#include "scene_probes.h"

#include <cstdlib>

namespace kelvanto::scenes {
namespace {

bool isInk(juce::Colour c)
{
    return c.getBrightness() < 0.5f;
}
bool isRodRed(juce::Colour c)
{
    return c.getSaturation() > 0.5f && c.getRed() > 150 && c.getGreen() < 120;
}
bool isPerfectGreen(juce::Colour c)
{
    return std::abs(c.getRed() - 0x00) + std::abs(c.getGreen() - 0xA2) + std::abs(c.getBlue() - 0x1F) < 30;
}
bool isHandsGreen(juce::Colour c)
{
    return c.getRed() < 60 && c.getGreen() > c.getBlue() + 20 && c.getGreen() > 60;
}
bool isFeetBlue(juce::Colour c)
{
    return c.getRed() < 60 && c.getBlue() > 100 && c.getBlue() > c.getGreen();
}
bool isButtonRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 110;
}

// The rods' row of the results screen at 831 wide: four 66 x 104 boxes from x 283, y 32.
juce::Rectangle<int> rodBox(int rod)
{
    return {283 + 66 * rod, 32, 66, 104};
}

void expectRods(const juce::Image& picture, int coloured)
{
    for (int rod = 0; rod < 4; ++rod) {
        const int count = countPixels(picture, rodBox(rod), isRodRed);
        if (rod < coloured)
            EXPECT_GT(count, 300) << "rod " << rod;
        else
            EXPECT_EQ(count, 0) << "rod " << rod;
    }
}

TEST(ResultsScenes, APassShowsItsRodsTheVerdictAndContinue)
{
    const auto picture = renderNamedScene("results-passed");
    ASSERT_TRUE(picture.isValid());
    expectRods(picture, 3);
    EXPECT_GT(countPixels(picture, {281, 156, 268, 18}, [](juce::Colour c) { return c.getBrightness() < 0.85f; }),
              800);  // the bar
    EXPECT_GT(countPixels(picture, {330, 238, 170, 45}, isInk), 400);  // "Passed!"
    EXPECT_GT(countPixels(picture, {283, 304, 264, 56}, isButtonRed), 8000);  // "Continue"
    EXPECT_GT(countPixels(picture, {283, 400, 264, 20}, isInk), 80);  // "Song Section"
    // The collapsed section track: each section in its result's colour, with its letter.
    EXPECT_GT(countPixels(picture, {283, 444, 264, 16}, [](juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 140; }),
              2000);
    EXPECT_GT(countPixels(picture, {283, 444, 264, 16}, [](juce::Colour c) { return c.getBrightness() > 0.95f; }), 40);
    // The checkpoints the grade passed are ticked green.
    EXPECT_GT(countPixels(picture, {338, 155, 20, 20}, [](juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 80; }), 60);
}

TEST(ResultsScenes, ThreeRodsCanStillMeanTryAgain)
{
    const auto picture = renderNamedScene("results-failed");
    ASSERT_TRUE(picture.isValid());
    expectRods(picture, 3);
    EXPECT_GT(countPixels(picture, {315, 238, 200, 45}, isInk), 600);  // "Try Again!"
    EXPECT_GT(countPixels(picture, {283, 304, 264, 56}, isButtonRed), 8000);
}

TEST(ResultsScenes, AGoldChallengingRunShowsTheDrumHeadInsteadOfRods)
{
    const auto picture = renderNamedScene("results-challenging-gold");
    ASSERT_TRUE(picture.isValid());
    for (int rod = 0; rod < 4; ++rod)
        EXPECT_EQ(countPixels(picture, rodBox(rod), isRodRed), 0) << rod;
    EXPECT_GT(countPixels(picture, {365, 32, 100, 100}, [](juce::Colour c) { return c.getSaturation() > 0.4f; }), 3000);
    EXPECT_GT(countPixels(picture, {330, 234, 170, 45}, isInk), 400);
}

TEST(ResultsScenes, AFailedChallengingRunShowsThePlainUnearnedDrumHead)
{
    const auto picture = renderNamedScene("results-challenging-failed");
    ASSERT_TRUE(picture.isValid());
    // The grey tile inside its white border, with the music note: no cover and no turn.
    EXPECT_GT(countPixels(picture, {365, 32, 100, 100}, [](juce::Colour c) { return c.getARGB() == 0xFFC9C9C9u; }), 6000);
    EXPECT_GT(countPixels(picture, {315, 234, 200, 45}, isInk), 600);  // "Try Again!"
}

TEST(ResultsScenes, RodsHalfWayThroughTheirStartsAndTheBarNotYetGrown)
{
    const auto picture = renderNamedScene("results-rods-250ms");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, rodBox(0), isRodRed), 300);
    EXPECT_EQ(countPixels(picture, rodBox(2), isRodRed), 0);
    EXPECT_EQ(countPixels(picture, rodBox(3), isRodRed), 0);
    EXPECT_EQ(countPixels(picture, {283, 161, 30, 8}, [](juce::Colour c) { return c.getSaturation() > 0.4f; }), 0);
}

TEST(ResultsScenes, APickedSectionOffersPractice)
{
    const auto picture = renderNamedScene("results-practice");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {300, 515, 230, 56}, isButtonRed), 150);  // "Practice selections"
}

TEST(ResultsScenes, TimingBarsForSixAndForFiveKinds)
{
    const auto picture = renderNamedScene("card-timing");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {85, 150, 35, 110}, isPerfectGreen), 2000);  // the perfect bar of six
    EXPECT_GT(countPixels(picture, {50, 530, 28, 100}, isPerfectGreen), 1800);  // the first of five
    EXPECT_GT(countPixels(picture, {40, 390, 280, 60}, isInk), 300);  // the explanation
}

TEST(ResultsScenes, GaugeArcsEndWhereTheirValuesSay)
{
    const auto picture = renderNamedScene("card-dynamics");
    ASSERT_TRUE(picture.isValid());
    // The always-open card: hands 0.5 fills the right half of the outer ring, feet 0.25 the top
    // right quarter of the inner one.
    EXPECT_GT(countPixels(picture, {190, 560, 40, 70}, isHandsGreen), 200);
    EXPECT_EQ(countPixels(picture, {38, 560, 40, 70}, isHandsGreen), 0);
    EXPECT_GT(countPixels(picture, {135, 540, 60, 40}, isFeetBlue), 150);
    EXPECT_EQ(countPixels(picture, {135, 640, 60, 40}, isFeetBlue), 0);
}

TEST(ResultsScenes, SectionCardHeightsWithAndWithoutAPick)
{
    const auto one = renderNamedScene("card-sections-1");
    ASSERT_TRUE(one.isValid());
    // Header 67, open body 48, gap 32: the card ends at 16 + 147.
    EXPECT_EQ(one.getPixelAt(180, 158), juce::Colour(0xFFF8F8F8));
    EXPECT_EQ(one.getPixelAt(180, 168), juce::Colour(0xFFEFEFEF));

    const auto five = renderNamedScene("card-sections-5");
    ASSERT_TRUE(five.isValid());
    EXPECT_GT(countPixels(five, {40, 155, 280, 56}, isButtonRed), 150);  // "Practice selections"
}

}  // namespace
}  // namespace kelvanto::scenes
