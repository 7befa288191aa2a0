// Pixel probes on the window and shell scenes.
#include "scene_registry.h"

#include <gtest/gtest.h>

namespace kelvanto::scenes {
namespace {

juce::Image render(const char* name)
{
    const auto* scene = findScene(name);
    return scene != nullptr ? renderScene(*scene, 1.0f) : juce::Image();
}

bool isRed(juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 90 && c.getBlue() < 120; }
bool isOrange(juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 80 && c.getGreen() < 160 && c.getBlue() < 80; }

int countPixels(const juce::Image& picture, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test(picture.getPixelAt(x, y)) ? 1 : 0;
    return count;
}

TEST(ShellScenes, TheWindowShowsTwoPanesTheDividerAndTheTabBar)
{
    for (const char* name : {"app-window", "app-window-more"}) {
        const auto picture = render(name);
        ASSERT_TRUE(picture.isValid()) << name;
        for (int y : {10, 300, 740})
            EXPECT_EQ(picture.getPixelAt(375, y).getARGB(), 0xFFC9C9C9u) << name << " divider at y " << y;
        EXPECT_EQ(picture.getPixelAt(600, 400).getARGB(), 0xFFEFEFEFu) << name << " free play pane";
        EXPECT_EQ(picture.getPixelAt(200, 751 - 50).getARGB(), 0xFFDBDBDBu) << name << " tab bar border";
        EXPECT_EQ(picture.getPixelAt(2, 751 - 3).getARGB(), 0xFFF9F9F9u) << name << " tab bar";
    }
    // The selected tab's icon is the red one: Free Play first, More in the second picture.
    const auto freePlay = render("app-window");
    const auto more = render("app-window-more");
    const juce::Rectangle<int> firstIcon(0, 751 - 49, 94, 30), lastIcon(281, 751 - 49, 94, 30);
    EXPECT_GT(countPixels(freePlay, firstIcon, isRed), 20);
    EXPECT_EQ(countPixels(freePlay, lastIcon, isRed), 0);
    EXPECT_GT(countPixels(more, lastIcon, isRed), 20);
    // The information screen's cards in the left pane.
    EXPECT_GT(countPixels(more, {16, 120, 343, 400}, [](juce::Colour c) { return c.getARGB() == 0xFFF8F8F8u; }), 20000);
}

TEST(ShellScenes, TutorialLinksAreOrangePills)
{
    const auto picture = render("tutorial-links");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {16, 16, 368, 44}, isOrange), 300);
    EXPECT_FALSE(isOrange(picture.getPixelAt(200, 16 + 22 + 40)));
}

}  // namespace
}  // namespace kelvanto::scenes
