/*
 * Builds a bar outline whose left and right ends round independently.
 */
#include "widgets/scrubbers/rounded_corners.h"

#include <algorithm>

namespace kelvanto {

juce::Path roundedOnSides(juce::Rectangle<float> area, float radius, bool roundLeft, bool roundRight)
{
    juce::Path shape;
    // A 10 x 16 area asked for radius 24 gets min(24, 8, 5) = 5.
    const float fitted = std::max(0.0f, std::min({radius, area.getHeight() / 2.0f, area.getWidth() / 2.0f}));
    shape.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), fitted, fitted, roundLeft, roundRight,
                              roundLeft, roundRight);
    return shape;
}

}  // namespace kelvanto
