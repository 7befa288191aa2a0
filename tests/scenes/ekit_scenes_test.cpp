// Pixel probes on the electronic kit scenes: the new-device dialog's frame, band and buttons; the
// configuration page's introduction and coloured selection; the assignment page's white circle
// with its anti-aliased edge, the green zone, and the button of each state.
#include "scene_registry.h"
#include "scenes_ekit.h"

#include "utils/styles/theme.h"

#include <gtest/gtest.h>

namespace kelvanto::scenes {
namespace {

juce::Image render(const char* name)
{
    const auto* scene = findScene(name);
    EXPECT_NE(scene, nullptr) << name;
    return scene != nullptr ? renderScene(*scene, 1.0f) : juce::Image();
}

bool near(juce::Colour a, juce::Colour b, int tolerance = 4)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
        std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

int count(const juce::Image& picture, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& wanted)
{
    int found = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            found += wanted(picture.getPixelAt(x, y)) ? 1 : 0;
    return found;
}

bool isAccent(juce::Colour c)
{
    return near(c, Theme::accentRed, 12);
}
// The highlight and the assigned tint: green well above red and blue.
bool isGreen(juce::Colour c)
{
    return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40;
}

// The assignment page's white circle: 250 across, its centre found from the first white pixel of
// the column 100 left of the middle (where the circle's edge lies 75 above its centre).
struct Circle {
    juce::Point<int> centre;
    int radius = 125;
};

Circle findCircle(const juce::Image& picture)
{
    const int x = picture.getWidth() / 2 - 100;
    int top = 0;
    while (top < picture.getHeight() && !near(picture.getPixelAt(x, top), Theme::white, 1))
        ++top;
    return {{picture.getWidth() / 2, top + 75}};
}

TEST(EkitScenes, NewDeviceDialogIsCentredOverTheDimmedWindowWithTheKitsNameAndButtons)
{
    const auto picture = render("device-detected");
    const juce::Colour dimmed = Theme::pageBackground.interpolatedWith(juce::Colours::black, 0.54f);
    EXPECT_TRUE(near(picture.getPixelAt(5, 5), dimmed));
    // 430 wide in a window of 831.
    const int row = picture.getHeight() / 2;
    EXPECT_TRUE(near(picture.getPixelAt(198, row), dimmed));
    EXPECT_FALSE(near(picture.getPixelAt(204, row), dimmed));
    EXPECT_FALSE(near(picture.getPixelAt(627, row), dimmed));
    EXPECT_TRUE(near(picture.getPixelAt(634, row), dimmed));
    // Rounded corners: two points in from the corner, the barrier still shows.
    int dialogTop = 0;
    while (dialogTop < picture.getHeight() && near(picture.getPixelAt(300, dialogTop), dimmed))
        ++dialogTop;
    int dialogLeft = 0;
    while (dialogLeft < picture.getWidth() && near(picture.getPixelAt(dialogLeft, row), dimmed))
        ++dialogLeft;
    EXPECT_NEAR(dialogTop, (751 - 584) / 2, 1);
    EXPECT_TRUE(near(picture.getPixelAt(dialogLeft + 2, dialogTop + 2), dimmed, 12));
    EXPECT_FALSE(near(picture.getPixelAt(dialogLeft + 14, dialogTop + 2), dimmed, 12));

    EXPECT_GT(count(picture, {248, 250, 334, 120}, [](juce::Colour c) { return near(c, juce::Colour(0xFFE2E2E2), 1); }), 1000)
        << "the band with the device's name";
    EXPECT_GT(count(picture, {216, 450, 400, 200}, isAccent), 3000) << "Get Started";
}

TEST(EkitScenes, ConfigurationIntroductionOffersGetStartedAndTheSelectionColoursAssignedParts)
{
    const auto introduction = render("ekit-intro");
    const juce::Rectangle<int> pictureArea{150, 190, 530, 340};
    const juce::Rectangle<int> controlRow{150, 600, 530, 140};
    EXPECT_GT(count(introduction, controlRow, isAccent), 3000) << "Get Started";
    EXPECT_EQ(count(introduction, pictureArea, isGreen), 0) << "no assignment colours before the selection";

    const auto selection = render("ekit-selection");
    EXPECT_GT(count(selection, pictureArea, isGreen), 2000) << "the three assigned parts are tinted";
    EXPECT_LT(count(selection, controlRow, isAccent), 1500) << "the handedness switch, not a primary button";
}

TEST(EkitScenes, AssignmentCircleClipsThePictureWithASmoothEdge)
{
    for (const auto* name : {hiHatOuterReady, snareReady, hiHatPedal}) {
        SCOPED_TRACE(name);
        const auto picture = render(name);
        const auto circle = findCircle(picture);
        // Centred across the window, 250 across.
        EXPECT_TRUE(near(picture.getPixelAt(circle.centre.x - 122, circle.centre.y), Theme::white, 1));
        EXPECT_TRUE(near(picture.getPixelAt(circle.centre.x - 128, circle.centre.y), Theme::pageBackground, 1));
        // Outside the circle but inside its box: the page shows.
        EXPECT_TRUE(near(picture.getPixelAt(circle.centre.x - 120, circle.centre.y - 120), Theme::pageBackground, 1));
        // The edge is anti-aliased: between white and the page, some pixels are in between.
        int between = 0;
        for (int x = circle.centre.x - 130; x < circle.centre.x - 120; ++x)
            for (int y = circle.centre.y - 60; y < circle.centre.y + 60; ++y) {
                const auto c = picture.getPixelAt(x, y);
                between += c.getRed() > 0xF0 && c.getRed() < 0xFE ? 1 : 0;
            }
        EXPECT_GT(between, 5);
    }
}

TEST(EkitScenes, AssignmentLooksShowTheZoneTheCirclesAndTheButtonOfEachState)
{
    const auto circleArea = [](const juce::Image& picture) {
        const auto circle = findCircle(picture);
        return juce::Rectangle<int>(circle.centre.x - 125, circle.centre.y - 125, 250, 250);
    };
    // The pager and the button lie at fixed distances under the circle.
    const auto pagerArea = [](const juce::Image& picture, int width) {
        return juce::Rectangle<int>(picture.getWidth() / 2 - width / 2, findCircle(picture).centre.y + 166, width, 60);
    };
    const auto buttonRow = [](const juce::Image& picture) {
        return juce::Rectangle<int>(150, findCircle(picture).centre.y + 225, 530, 100);
    };

    const auto ready = render(hiHatOuterReady);
    const auto readyZone = circleArea(ready);
    const int lowerHalf = count(ready, readyZone.withTrimmedTop(125), isGreen);
    EXPECT_GT(lowerHalf, 300) << "the outer zone: a crescent along the lower rim";
    EXPECT_EQ(count(ready, readyZone.withHeight(110), isGreen), 0);
    EXPECT_LT(count(ready, buttonRow(ready), isAccent), 200) << "the plain Reset link";

    const auto counting = render(hiHatOuterCounting);
    EXPECT_GT(count(counting, pagerArea(counting, 130), isGreen), 200) << "the first circle holds a check mark";

    for (const auto* name : {hiHatOuterError, snareError}) {
        SCOPED_TRACE(name);
        const auto error = render(name);
        EXPECT_GT(count(error, buttonRow(error), isAccent), 3000) << "the primary Reset";
    }

    const auto pedal = render(hiHatPedal);
    EXPECT_GT(count(pedal, circleArea(pedal), isGreen), 1000) << "the foot pedal";

    const auto snare = render(snareReady);
    EXPECT_GT(count(snare, circleArea(snare), isGreen), 8000) << "a drum's whole head";

    for (const auto* name : {hiHatCompleted, snareCompleted}) {
        SCOPED_TRACE(name);
        const auto completed = render(name);
        EXPECT_GT(count(completed, pagerArea(completed, 70), isGreen), 300) << "the large check mark";
        EXPECT_GT(count(completed, buttonRow(completed), isAccent), 50) << "Continue, in red letters";
        EXPECT_LT(count(completed, buttonRow(completed), isAccent), 1500) << "on a light button";
    }
}

}  // namespace
}  // namespace kelvanto::scenes
