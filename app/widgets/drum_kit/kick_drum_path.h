#pragma once
// KickDrumPath: the clip path of the kick's assignment highlight: an arc of the ellipse inscribed
// in the given size, a fixed outline of the pedal's notch, and a second arc of the same ellipse.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::KickDrumPath {

juce::Path getClip(juce::Rectangle<float> size);

}  // namespace kelvanto::KickDrumPath
