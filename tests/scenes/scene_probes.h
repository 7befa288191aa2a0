#pragma once
// What the pixel-probe tests share: a named scene rendered at 1x, and (from pixel_probes.h) a
// count of the pixels of an area that match a colour test.

#include "pixel_probes.h"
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

}  // namespace kelvanto::scenes
