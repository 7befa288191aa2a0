// Pixel probes on the art scenes: the icons, kits, presets and rewards are drawn where the scenes
// place them, in their colours.
#include "scene_probes.h"

#include "utils/images/asset_bundle.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvanto::scenes {
namespace {

bool isAccentRed(juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() < 60 && c.getBlue() > 40 && c.getBlue() < 110;
}

bool isDarkShell(juce::Colour c)
{
    return c.getRed() < 90 && std::abs(c.getRed() - c.getBlue()) < 12 && std::abs(c.getRed() - c.getGreen()) < 12;
}

bool isGold(juce::Colour c)
{
    return c.getRed() > 170 && c.getGreen() > 130 && c.getBlue() < 110 && c.getRed() - c.getBlue() > 90;
}

TEST(ArtScenes, ContactSheetShowsTheRedCloseButtonInItsCell)
{
    const auto picture = renderNamedScene("contact-sheet");
    int index = -1;
    juce::StringArray keys;
    for (const auto& key : AssetBundle::shared().keys())
        if (key.startsWith("assets/images/") && !key.endsWith(".webp"))
            keys.add(key);
    index = keys.indexOf("assets/images/general/close-button-red.png");
    ASSERT_GE(index, 0);
    const juce::Rectangle<int> cell(index % 6 * 240, index / 6 * 190, 240, 190);
    // Both grounds, both scales: the 3x button alone is 72 x 72 points of mostly red.
    EXPECT_GT(countPixels(picture, cell.withTrimmedTop(20).withHeight(85), isAccentRed), 2500);
    EXPECT_GT(countPixels(picture, cell.withTrimmedTop(105), isAccentRed), 2500);
}

TEST(ArtScenes, KitScenesDrawEachKitInItsFinish)
{
    // The first cell is the kick, at 1x and 3x.
    const juce::Rectangle<int> kickCell(0, 0, 470, 430);
    const auto standard = renderNamedScene("kit-standard");
    EXPECT_GT(countPixels(standard, kickCell, isAccentRed), 5000);
    const auto jazz = renderNamedScene("kit-jazz");
    EXPECT_GT(countPixels(jazz, kickCell, isDarkShell), 5000);
    EXPECT_LT(countPixels(jazz, kickCell, isAccentRed), 2000);  // only the outlines of the hit areas
}

TEST(ArtScenes, PresetsShowTheirKitsAndAnUnknownPresetANeutralOne)
{
    const auto picture = renderNamedScene("presets");
    EXPECT_GT(countPixels(picture, {16, 40, 171, 100}, isAccentRed), 300);
    EXPECT_GT(countPixels(picture, {204, 40, 171, 100}, isDarkShell), 300);
    EXPECT_EQ(countPixels(picture, {391, 40, 171, 100}, isAccentRed), 0);
}

TEST(ArtScenes, RewardsShowTheGoldKeyAndTheRods)
{
    const auto picture = renderNamedScene("rewards");
    EXPECT_GT(countPixels(picture, {0, 0, 1200, 130}, isAccentRed), 1000);  // highway rods
    EXPECT_GT(countPixels(picture, {0, 350, 1200, 290}, isGold), 1000);  // drum keys
}

}  // namespace
}  // namespace kelvanto::scenes
