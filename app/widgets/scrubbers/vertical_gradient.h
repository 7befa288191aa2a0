#pragma once
// A vertical colour gradient from `top` to `bottom` through colours at given stops (0 to 1), as
// the slider tracks and the grade bar paint them.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace kelvanto {

struct GradientStop {
    float at;
    uint32_t argb;
};

juce::ColourGradient verticalGradient(std::initializer_list<GradientStop> stops, float top, float bottom);

// Five colours at the stops 0, 0.25, 0.5, 0.75 and 1.
juce::ColourGradient verticalGradient5(const uint32_t (&colours)[5], float top, float bottom);

}  // namespace kelvanto
