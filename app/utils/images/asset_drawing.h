#pragma once
// Drawing a picture of the asset bundle at the resolution the graphics context paints with.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

// The bundle's scale (whole pixels per point, at least 1) for painting into `g`.
float assetScaleFor(juce::Graphics& g);

// Draws the picture stretched to `area`, at `opacity`.
void drawAssetImage(juce::Graphics& g, const juce::String& key, juce::Rectangle<float> area, float opacity = 1.0f);

// The smallest rectangle holding every pixel of `image` that is not fully transparent (empty when
// none is).
juce::Rectangle<int> paintedPixelBounds(const juce::Image& image);

}  // namespace kelvanto
