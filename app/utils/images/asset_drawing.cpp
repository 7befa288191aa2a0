/*
 * Draws bundle pictures at the context's own pixel scale, through the shared bundle and so on the
 * message thread only, and measures the painted part of an image.
 */
#include "utils/images/asset_drawing.h"

#include "utils/images/asset_bundle.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {

float assetScaleFor(juce::Graphics& g)
{
    // Rounded up, so a context at 1.25 gets the picture made for 2 and shrinks it instead of
    // enlarging it.
    return std::ceil(std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor()));
}

void drawAssetImage(juce::Graphics& g, const juce::String& key, juce::Rectangle<float> area, float opacity)
{
    if (opacity <= 0.0f || area.isEmpty())
        return;
    const auto image = AssetBundle::shared().getImage(key, assetScaleFor(g));
    g.setOpacity(opacity);
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    // Leaves the context at full opacity, not at a value the caller had set before.
    g.setOpacity(1.0f);
}

juce::Rectangle<int> paintedPixelBounds(const juce::Image& image)
{
    if (!image.isValid())
        return {};
    if (!image.hasAlphaChannel())
        return image.getBounds();
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    // The bounds start inside out: right stays -1 when no pixel is painted, and painted columns 3
    // to 5 give a width of 3.
    int left = pixels.width, top = pixels.height, right = -1, bottom = -1;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace kelvanto
