#pragma once
// The pictures of the drum kit's parts, drawn by code as real hardware in each kit's finish. Each
// kind has one size in points (its 1x picture in pixels); the kit picture places the parts at their
// stored positions and hit-tests them by the 1x picture's alpha, so the drum heads and cymbals lie
// exactly on the zones the electronic kit assignment highlights. A part never draws on its box's
// outer row or column of pixels, so nothing of it is cut at any scale.

#include "utils/painters/kit_part_kind.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::kit_art {

// The logical size of a kind's picture, at the origin.
juce::Rectangle<float> kitPartSize(KitPartKind kind);

// Draws the part into area (its logical size scaled to the area).
void paintKitPart(juce::Graphics& g, juce::Rectangle<float> area, KitPartKind kind, KitFinish finish);

}  // namespace kelvanto::kit_art
