// Pixel probes on the free play and connection scenes.
#include "scene_probes.h"

#include "utils/styles/theme.h"

namespace kelvanto::scenes {
namespace {

float meanBrightness(const juce::Image& picture, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += picture.getPixelAt(x, y).getBrightness();
    return sum / static_cast<float>(std::max(1, area.getWidth() * area.getHeight()));
}

bool isRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 120 && c.getBlue() < 140;
}
bool isInk(juce::Colour c)
{
    return c.getBrightness() < 0.6f;
}
bool isNotPage(juce::Colour c)
{
    return c != Theme::pageBackground;
}

TEST(FreePlayScenes, NoDeviceShowsTheRaisedCardAndTheKit)
{
    const auto picture = renderNamedScene("free-play-no-device");
    ASSERT_TRUE(picture.isValid());
    // The card's white light above its top edge and its dark shadow below its bottom edge.
    EXPECT_GT(picture.getPixelAt(200, 45).getBrightness(), Theme::pageBackground.getBrightness());
    EXPECT_LT(picture.getPixelAt(200, 111).getBrightness(), Theme::pageBackground.getBrightness());
    EXPECT_GT(countPixels(picture, {88, 68, 160, 20}, isInk), 40);  // "Devices not connected"
    EXPECT_GT(countPixels(picture, {40, 60, 36, 36}, isRed), 10);  // the struck-through icon
    EXPECT_GT(countPixels(picture, {0, 250, 455, 240}, isNotPage), 20000);  // the kit
}

TEST(FreePlayScenes, TwoSensorsShowTheSmallButtonInsteadOfTheCard)
{
    const auto picture = renderNamedScene("free-play-two-sensors");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {20, 42, 72, 72}, isRed), 30);
    // Where the card's settings icon was, only the page is left.
    EXPECT_EQ(countPixels(picture, {300, 50, 50, 56}, isNotPage), 0);
    // At the narrowest pane the kit's name would meet the card's box, so it is written below the
    // kit instead, and the band at the top stays clear.
    EXPECT_EQ(countPixels(picture, {92, 60, 271, 36}, isInk), 0);
}

TEST(FreePlayScenes, ConnectScreenHasItsTwoButtons)
{
    const auto picture = renderNamedScene("connect-empty");
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.getPixelAt(60, 627), Theme::accentRed);  // "Connect"
    EXPECT_EQ(picture.getPixelAt(60, 699), Theme::pageBackground);  // "Continue"
    EXPECT_GT(countPixels(picture, {140, 690, 100, 20}, isRed), 20);  // its red label
    EXPECT_GT(countPixels(picture, {24, 280, 320, 100}, isInk), 300);  // the three steps
}

TEST(FreePlayScenes, DeviceListHasARowPerDeviceAndTheStruckMeterFilled)
{
    const auto picture = renderNamedScene("device-list");
    ASSERT_TRUE(picture.isValid());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(picture.getPixelAt(24, 80 + 84 * row), juce::Colour(0xFFFFFFFF)) << row;
    EXPECT_EQ(picture.getPixelAt(24, 80 + 84 * 3), Theme::pageBackground);
    EXPECT_EQ(countPixels(picture, {32, 116, 72, 8}, isRed), 0);  // the stick's meter: still
    EXPECT_GT(countPixels(picture, {32, 200, 72, 8}, isRed), 100);  // the foot sensor's: struck
}

TEST(FreePlayScenes, SensorPagesShowTheirCardsAndTheChosenTile)
{
    const auto settings = renderNamedScene("sensor-config");
    ASSERT_TRUE(settings.isValid());
    for (int y : {110, 178, 246, 400})
        EXPECT_EQ(settings.getPixelAt(24, y), Theme::cardBackground) << y;

    const auto placement = renderNamedScene("sensor-placement");
    ASSERT_TRUE(placement.isValid());
    const juce::Rectangle<int> stickTile{40, 160, 130, 160}, footTile{205, 160, 130, 160};
    EXPECT_LT(meanBrightness(placement, stickTile), meanBrightness(placement, footTile) - 0.15f);  // greyed
    EXPECT_GT(countPixels(placement, footTile.expanded(8).withWidth(9), isRed), 60);  // red edge
    EXPECT_EQ(countPixels(placement, stickTile.expanded(8).withWidth(9), isRed), 0);
}

TEST(FreePlayScenes, WindowShowsBothPanesWithTheSensorConnected)
{
    const auto picture = renderNamedScene("free-play-window");
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.getPixelAt(375, 300), juce::Colour(0xFFC9C9C9));  // the divider
    EXPECT_GT(countPixels(picture, {396, 42, 72, 72}, isRed), 30);  // the small button
    EXPECT_GT(countPixels(picture, {376, 250, 455, 240}, isNotPage), 20000);
}

}  // namespace
}  // namespace kelvanto::scenes
