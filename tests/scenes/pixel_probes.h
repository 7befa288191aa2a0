#pragma once
// Counting pixels of a rendered scene, for the pixel-probe tests.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kelvanto::scenes {

// How many pixels of `area` (the part inside the picture) satisfy `matches`.
inline int countPixels(const juce::Image& picture, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& matches)
{
    int count = 0;
    const auto clipped = area.getIntersection(picture.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            count += matches(picture.getPixelAt(x, y)) ? 1 : 0;
    return count;
}

}  // namespace kelvanto::scenes
