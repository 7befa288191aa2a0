#pragma once
// A picture through a "modulate" colour filter: every pixel multiplied, channel by channel and
// alpha included, by the colour. The picture becomes its own silhouette in that colour, as dark
// and as opaque as the colour and the pixel together.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

juce::Image modulatedImage(const juce::Image& source, juce::Colour colour);

// What a modulate filter of `filter` makes of one flat colour.
juce::Colour modulatedColour(juce::Colour colour, juce::Colour filter);

}  // namespace kelvanto
