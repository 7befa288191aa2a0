// The highway's prepared pictures: the tint keeps each pixel's coverage, and nearby area scales
// share their rasterised sizes, so that resizing the window does not pile up pictures.
#include "widgets/highway/highway_images.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

TEST(HighwayImages, TheTintPaintsOverOpaquePixelsOnly)
{
    juce::Image icon(juce::Image::ARGB, 3, 1, true, juce::SoftwareImageType());
    icon.setPixelAt(0, 0, juce::Colour(0xFFFFFFFFu));
    icon.setPixelAt(1, 0, juce::Colour(0x80000000u));
    const auto laneColour = HighwayImages::tinted(icon, juce::Colour(0xFF007FD5u));
    EXPECT_EQ(laneColour.getPixelAt(0, 0).getARGB(), 0xFF007FD5u);
    EXPECT_NEAR(laneColour.getPixelAt(1, 0).getAlpha(), 0x80, 1);
    EXPECT_EQ(laneColour.getPixelAt(2, 0).getAlpha(), 0);
    // The hover grey is painted at its own opacity over the picture.
    const auto hover = HighwayImages::tinted(icon, juce::Colour(HighwayImages::hoverTint)).getPixelAt(0, 0);
    const float share = 0x88 / 255.0f;
    EXPECT_NEAR(hover.getRed(), 255 * (1 - share) + 0x46 * share, 1.5);
    EXPECT_EQ(hover.getAlpha(), 255);
}

TEST(HighwayImages, NearbyScalesShareTheirPictureSizes)
{
    HighwayImages a, b, c;
    a.prepare(1.0, 455.0 / 375.0);
    b.prepare(1.0, 460.0 / 375.0);
    c.prepare(2.0, 455.0 / 375.0);
    EXPECT_EQ(a.countInPixelsPerUnit(), 1.25);
    EXPECT_EQ(b.countInPixelsPerUnit(), 1.25);
    EXPECT_EQ(c.countInPixelsPerUnit(), 2.5);
    EXPECT_EQ(a.laneIcon(3, false).getWidth(), b.laneIcon(3, false).getWidth());
    for (const auto& number : a.countdownImages())
        EXPECT_TRUE(number.isValid());
    EXPECT_EQ(c.footAssetScale(), 2);
    EXPECT_EQ(c.footImage().getWidth(), 116) << "58 points at the asset scale";
}

}  // namespace
}  // namespace kelvanto
