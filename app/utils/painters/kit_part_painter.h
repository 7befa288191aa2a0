#pragma once
// The pictures of the drum kit's parts, drawn by code in one flat style for every kit. Each kind has
// one size in points (its 1x picture in pixels); the kit picture places the parts at their stored
// positions and hit-tests them by the 1x picture's alpha, so the drum heads and cymbals lie exactly on
// the zones the electronic kit assignment highlights.

#include "utils/painters/kit_part_kind.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::kit_art {

// The logical size of a kind's picture, at the origin.
juce::Rectangle<float> kitPartSize(KitPartKind kind);

// Draws the part into area (its logical size scaled to the area).
void paintKitPart(juce::Graphics& g, juce::Rectangle<float> area, KitPartKind kind, KitFinish finish);

// The kick's front head, in the kick picture's own points (centre and radii).
juce::Rectangle<float> kickFrontHead();

}  // namespace kelvanto::kit_art
