#pragma once
// What the pixel-probe tests share: a named scene rendered at 1x, and counting the pixels of an
// area that pass a test.

#include "scene_registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvanto::scenes {

// The scene at 1x; an invalid picture (and a failure) when no scene has that name.
inline juce::Image renderSceneNamed(const char* name)
{
    const auto* scene = findScene(name);
    if (scene == nullptr) {
        ADD_FAILURE() << "no scene named " << name;
        return {};
    }
    return renderScene(*scene, 1.0f);
}

inline int countPixelsWhere(const juce::Image& picture, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test(picture.getPixelAt(x, y)) ? 1 : 0;
    return count;
}

inline float meanBrightness(const juce::Image& picture, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += picture.getPixelAt(x, y).getBrightness();
    return sum / static_cast<float>(std::max(1, area.getWidth() * area.getHeight()));
}

}  // namespace kelvanto::scenes
