// Pixel probes on the kit picture's scenes: parts where the kit places them (mirrored for a
// left-handed kit), the stroke and hover shading, the preset cards and their cover, the progress
// ring, and the settings pages' controls.
#include "scene_probes.h"
#include "scenes_kit_picture.h"

#include <cmath>

namespace kelvanto::scenes {
namespace {

bool isShellRed(juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 120;
}
bool isCymbalGold(juce::Colour c)
{
    return c.getRed() > 170 && c.getGreen() > 130 && c.getBlue() < 130 && c.getRed() - c.getBlue() > 60;
}
bool isAccentRed(juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() < 60 && c.getBlue() > 40 && c.getBlue() < 110;
}
bool isWhite(juce::Colour c)
{
    return c.getRed() > 245 && c.getGreen() > 245 && c.getBlue() > 245;
}
bool isDarkText(juce::Colour c)
{
    return c.getRed() < 140 && std::abs(c.getRed() - c.getBlue()) < 16;
}

// Relative luminance of an sRGB colour, as contrast ratios are defined on it.
double luminance(juce::Colour c)
{
    const auto linear = [](juce::uint8 channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
}

TEST(KitPictureScenes, RightAndLeftHandedKitsMirrorEachOther)
{
    const auto right = renderNamedScene("kit-right");
    const auto left = renderNamedScene("kit-left");
    // The large ride reaches the right edge of a right-handed kit and the left edge of a mirrored
    // one; the other edge is empty.
    const juce::Rectangle<int> rightEdge(366, 92, 16, 22);
    const juce::Rectangle<int> leftEdge(455 - 382, 92, 16, 22);
    EXPECT_GT(countPixels(right, rightEdge, isCymbalGold), 150);
    EXPECT_EQ(countPixels(right, leftEdge, isCymbalGold), 0);
    EXPECT_GT(countPixels(left, leftEdge, isCymbalGold), 150);
    EXPECT_EQ(countPixels(left, rightEdge, isCymbalGold), 0);
    // Both show the red shells of the drums across the middle.
    EXPECT_GT(countPixels(right, {140, 80, 200, 130}, isShellRed), 2000);
    EXPECT_GT(countPixels(left, {115, 80, 200, 130}, isShellRed), 2000);
}

TEST(KitPictureScenes, StrokeDarkensTheSnareAndTheHoverShadesTheClosedHiHat)
{
    const auto plain = renderNamedScene("kit-right");
    const auto shaded = renderNamedScene("kit-hover-and-hit");
    const auto brightness = [](const juce::Image& picture, juce::Rectangle<int> area) {
        double sum = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += picture.getPixelAt(x, y).getPerceivedBrightness();
        return sum / area.getWidth() / area.getHeight();
    };
    const juce::Rectangle<int> snareHead(155, 128, 45, 12);
    const juce::Rectangle<int> hiHat(95, 82, 50, 22);
    EXPECT_LT(brightness(shaded, snareHead), brightness(plain, snareHead) * 0.8) << "the snare darkens by 0.35";
    EXPECT_LT(brightness(shaded, hiHat), brightness(plain, hiHat) * 0.9) << "the closed hi-hat darkens by 0.2";
    const juce::Rectangle<int> rideArea(300, 75, 80, 40);
    EXPECT_NEAR(brightness(shaded, rideArea), brightness(plain, rideArea), 0.01) << "other parts stay as they are";
}

TEST(KitPictureScenes, PresetGridShowsTheSelectedCardAndCoversTheOthersForAnElectronicKit)
{
    const auto grid = renderNamedScene("preset-grid");
    const auto ekit = renderNamedScene("preset-grid-ekit");
    // The red border of the selected (first) card, and the settings action's red dots.
    const auto isReddish = [](juce::Colour c) { return c.getRed() > 200 && c.getRed() - c.getGreen() > 50; };
    EXPECT_GT(countPixels(grid, {14, 140, 5, 150}, isReddish), 100);
    EXPECT_EQ(countPixels(grid, {194, 140, 5, 150}, isReddish), 0) << "the other card's border is grey";
    EXPECT_GT(countPixels(grid, {320, 10, 50, 36}, isAccentRed), 10);
    // Header texts on the left and right of the header.
    EXPECT_GT(countPixels(grid, {16, 80, 140, 24}, isDarkText), 100);
    EXPECT_GT(countPixels(grid, {280, 80, 80, 24}, isDarkText), 40);
    // The second card is covered dark with white text only while the kit is connected.
    const juce::Rectangle<int> secondCard(200, 140, 150, 150);
    const auto isCover = [](juce::Colour c) {
        return c.getRed() < 110 && c.getRed() > 60 && std::abs(c.getRed() - c.getGreen()) < 12;
    };
    EXPECT_GT(countPixels(ekit, secondCard, isCover), 8000);
    EXPECT_LT(countPixels(grid, secondCard, isCover), 2000);
    EXPECT_GT(countPixels(ekit, {230, 205, 100, 20}, isWhite), 60) << "\"Not available\"";
    EXPECT_LT(countPixels(ekit, {16, 140, 160, 150}, isCover), 2000) << "the first card stays available";
}

TEST(KitPictureScenes, OnePresetIsCountedInTheSingular)
{
    // The count is right-aligned in the header: "2 drum kits" starts further left than "1 drum
    // kit", and "1 drum kits" would start where "2" is.
    const auto two = renderNamedScene("preset-grid");
    const auto one = renderNamedScene("preset-grid-one-kit");
    const juce::Rectangle<int> whereTwoKitsBegin(280, 84, 11, 14);
    EXPECT_GT(countPixels(two, whereTwoKitsBegin, isDarkText), 5);
    EXPECT_EQ(countPixels(one, whereTwoKitsBegin, isDarkText), 0);
    EXPECT_GT(countPixels(one, {291, 84, 66, 14}, isDarkText), 40) << "\"1 drum kit\"";
}

TEST(KitPictureScenes, LoadingViewIsHalfTransparentWithAQuarterRingFromTwelveOClock)
{
    const auto picture = renderNamedScene("kit-loading-025");
    // The picture sits 64 points down; the ring is centred over it (227, 213), radius 25.
    const juce::Point<int> centre(227, 64 + 149);
    EXPECT_GT(countPixels(picture, juce::Rectangle<int>(centre.x + 2, centre.y - 28, 26, 26), isWhite), 30)
        << "upper right quarter";
    EXPECT_EQ(countPixels(picture, juce::Rectangle<int>(centre.x - 28, centre.y + 4, 24, 24), isWhite), 0)
        << "lower left is empty";
    // Along rays through the drawn quarter, the ring's brightest pixel stands out at least 3:1
    // against the lighter of what borders it inside and outside (the faded kit is pale).
    for (int degrees = 20; degrees <= 70; degrees += 10) {
        SCOPED_TRACE(degrees);
        const double angle = juce::degreesToRadians(static_cast<double>(degrees));
        const auto at = [&](double radius) {
            return luminance(picture.getPixelAt(centre.x + juce::roundToInt(radius * std::sin(angle)),
                                                centre.y - juce::roundToInt(radius * std::cos(angle))));
        };
        double ring = 0.0, inner = 1.0, outer = 1.0;
        for (double r = 23.0; r <= 27.0; r += 0.5)
            ring = std::max(ring, at(r));
        for (double r = 19.0; r <= 22.5; r += 0.5)
            inner = std::min(inner, at(r));
        for (double r = 27.5; r <= 31.0; r += 0.5)
            outer = std::min(outer, at(r));
        EXPECT_GE((ring + 0.05) / (std::max(inner, outer) + 0.05), 3.0);
    }
    // Half transparent: the red shells are pale.
    EXPECT_EQ(countPixels(picture, {140, 144, 200, 130}, isShellRed), 0);
    EXPECT_GT(countPixels(picture, {140, 370, 180, 30}, [](juce::Colour c) { return c.getRed() < 200; }), 100)
        << "the kit's name";
}

TEST(KitPictureScenes, SettingsPagesShowTheirRowsSwitchesAndDialog)
{
    const auto settings = renderNamedScene("kit-settings");
    EXPECT_GT(countPixels(settings, {16, 84, 343, 68}, [](juce::Colour c) { return c == juce::Colour(0xFFF8F8F8); }), 15000);
    EXPECT_GT(countPixels(settings, {220, 100, 110, 36}, isDarkText), 60) << "\"Right-handed\"";

    const auto handedness = renderNamedScene("handedness");
    EXPECT_GT(countPixels(handedness, {190, 366, 130, 36}, isAccentRed), 60) << "\"Right-handed\" selected";
    EXPECT_GT(countPixels(handedness, {80, 140, 240, 170}, isShellRed), 1500) << "the kit at 0.75";

    const auto twist = renderNamedScene("twist-gesture");
    // The snare's switch is on (accent red), the hi-hat's off.
    EXPECT_GT(countPixels(twist, {290, 244, 54, 32}, isAccentRed), 600);
    EXPECT_EQ(countPixels(twist, {290, 188, 54, 32}, isAccentRed), 0);

    const auto dialog = renderNamedScene("settings-dialog");
    EXPECT_GT(countPixels(dialog, {80, 270, 215, 44}, isAccentRed), 3000) << "\"Apply to all\"";
    EXPECT_GT(countPixels(dialog, {110, 340, 160, 30}, isAccentRed), 60) << "\"Only this drum kit\"";
}

}  // namespace
}  // namespace kelvanto::scenes
