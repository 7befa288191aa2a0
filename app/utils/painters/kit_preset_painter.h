#pragma once
// The small picture of a whole kit on a preset card: every part of the kit at its place, scaled to
// fit. The built-in kits have their layouts here; a preset of any other name gets a neutral kit.

#include "utils/painters/kit_part_kind.h"

#include <juce_graphics/juce_graphics.h>

#include <span>

namespace kelvanto::kit_art {

// One part as the kit picture places it: left = screenX x 375 + 38, top = screenY x 250 + 19.5 in
// the picture's 455 x 299 units, later parts (higher zIndex) on top.
struct KitLayoutPart {
    const char* folder;
    float screenX, screenY;
    int zIndex;
};

std::span<const KitLayoutPart> standardKitLayout();
std::span<const KitLayoutPart> jazzKitLayout();

// Where a part of the layout lies in the kit picture's units.
juce::Rectangle<float> kitLayoutBounds(const KitLayoutPart& part);

// Draws the layout's parts, in zIndex order, into the picture's units transformed onto area.
void paintKitLayout(juce::Graphics& g, juce::Rectangle<float> area, std::span<const KitLayoutPart> layout, KitFinish finish);

// The preset picture: "Standard" and "Jazz" show their own kits; any other name a neutral kit.
void paintKitPreset(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& presetName);

// The logical size of a preset picture (it fills about 155 x 100 points of the preset card).
inline constexpr float presetPictureWidth = 155.0f;
inline constexpr float presetPictureHeight = 100.0f;

}  // namespace kelvanto::kit_art
