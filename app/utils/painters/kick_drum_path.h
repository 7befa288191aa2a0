#pragma once
// The outline of the kick drum's front head within a box: the head's rim as an arc of the
// ellipse inscribed in the box, the pedal's outline as fixed points, and the lower rim.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

juce::Path kickDrumPath(float width, float height);

}  // namespace kelvanto
