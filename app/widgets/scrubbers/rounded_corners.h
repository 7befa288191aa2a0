#pragma once
// A rectangle with circular corners on chosen sides. A radius larger than half the rectangle's
// height or width shrinks to it, so the ends stay round instead of turning into stretched
// ellipses.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

juce::Path roundedOnSides(juce::Rectangle<float> area, float radius, bool roundLeft, bool roundRight);

}  // namespace kelvanto
