#pragma once
// What the pixel-probe tests share: a named scene rendered at 1x, and a count of the pixels of an
// area that match a colour test.

#include "scene_registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvanto::scenes {

// The scene at 1x; an invalid picture (and a failure) when no scene has that name.
inline juce::Image renderNamedScene(const char* name)
{
    const auto* scene = findScene(name);
    if (scene == nullptr) {
        ADD_FAILURE() << "no scene named " << name;
        return {};
    }
    return renderScene(*scene, 1.0f);
}

// How many pixels of `area` (clipped to the picture) satisfy `matches`.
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
