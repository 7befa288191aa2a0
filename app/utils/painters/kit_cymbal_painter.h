#pragma once
// The cymbals of a kit, seen from above at an angle: the bronze with its lathe grooves and the
// brilliant sheen across the bow, the bell and its nut; a china's cylindrical bell and upturned
// edge; a hi-hat's pair with its clutch. All of it lies inside the part's box.

#include "utils/painters/kit_materials.h"

namespace kelvanto::kit_art {

// A cymbal filling the ellipse `area` (kept clear of the picture's outer pixels by the caller).
void paintCymbal(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials);

// A china cymbal in `area`: its edge turns up round a flat bow, its bell is a short cylinder.
void paintChina(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials);

// The hi-hat pair in its 64 x 47 point box: the top cymbal's ellipse at `top`, the bottom one's at
// `bottom`, the rod and clutch above.
void paintHiHat(juce::Graphics& g, juce::Rectangle<float> top, juce::Rectangle<float> bottom, const KitMaterials& materials);

}  // namespace kelvanto::kit_art
