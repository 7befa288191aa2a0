// Pixel probes on the window and shell scenes.
#include "pixel_probes.h"
#include "scene_registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvanto::scenes {
namespace {

juce::Image render(const char* name)
{
    const auto* scene = findScene(name);
    return scene != nullptr ? renderScene(*scene, 1.0f) : juce::Image();
}

bool isRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 90 && c.getBlue() < 120;
}
bool isOrange(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 80 && c.getGreen() < 160 && c.getBlue() < 80;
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
    const auto freePlayWindow = render("app-window");
    const auto more = render("app-window-more");
    const juce::Rectangle<int> firstIcon(0, 751 - 49, 94, 30), lastIcon(281, 751 - 49, 94, 30);
    EXPECT_GT(countPixels(freePlayWindow, firstIcon, isRed), 20);
    EXPECT_EQ(countPixels(freePlayWindow, lastIcon, isRed), 0);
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

// The menu bar is flat in the app's greys with dark Montserrat names; an open menu's name is red
// on the light highlight, its popup white with a thin border, the item under the mouse highlighted,
// the song menu in dark text while a song plays and shortcuts in grey.
TEST(ShellScenes, MenuBarAndItsMenusAreInTheAppsLook)
{
    const auto picture = render("menu-bar");
    ASSERT_TRUE(picture.isValid());
    const auto isDark = [](juce::Colour c) { return c.getRed() < 140 && c.getGreen() < 140 && c.getBlue() < 140; };
    const auto count = [&](juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& wanted) {
        int found = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                found += wanted(picture.getPixelAt(x, y)) ? 1 : 0;
        return found;
    };
    EXPECT_EQ(picture.getPixelAt(500, 10).getARGB(), 0xFFF8F8F8u) << "the bar";
    EXPECT_EQ(picture.getPixelAt(500, 23).getARGB(), 0xFFDADADAu) << "its lower edge";
    EXPECT_GT(count({0, 0, 80, 23}, isDark), 40) << "\"Kelvanto\"";
    EXPECT_GT(count({0, 48, 80, 23}, isRed), 40) << "the open menu's name";
    EXPECT_EQ(count({0, 48, 80, 23}, isDark), 0);
    EXPECT_EQ(picture.getPixelAt(30, 52).getARGB(), 0xFFECECECu) << "the open menu's highlight";
    EXPECT_EQ(picture.getPixelAt(100, 150).getARGB(), 0xFFFFFFFFu) << "the popup";
    EXPECT_EQ(picture.getPixelAt(0, 150).getARGB(), 0xFFDADADAu) << "the popup's border";
    EXPECT_EQ(picture.getPixelAt(150, 85).getARGB(), 0xFFECECECu) << "the item under the mouse";
    EXPECT_GT(count({100, 155, 60, 16}, [](juce::Colour c) { return c.getRed() > 160 && c.getRed() < 200; }), 20)
        << "Ctrl+Q in grey";
    EXPECT_GT(count({90, 290, 110, 16}, isDark), 60) << "\"Restart\" while a song plays";
}

}  // namespace
}  // namespace kelvanto::scenes
