#pragma once
// The materials the kit parts are drawn in: each kit's finish (a lacquered or a wrapped shell, its
// heads and its cymbal bronze) and the chrome, rubber and felt of the hardware. Every part picture
// is drawn in the part's own points; these helpers draw only inside the shapes they are given.

#include "utils/painters/kit_part_kind.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::kit_art {

struct KitMaterials {
    // The shell: its colour from the shadowed edge to the lit band, and how it is finished.
    juce::Colour shellDark, shell, shellLight;
    bool wrapped;  // a pearl wrap with its swirls; else a deep gloss lacquer
    // The batter heads: coated heads are warm and matte, clear ones white with a sheen.
    juce::Colour head, headEdge;
    bool coatedHeads;
    // The cymbal bronze; a dark (dry) alloy also shows its hammer marks.
    juce::Colour cymbal, cymbalLight, cymbalDark;
    bool hammeredCymbals;
    // The kick's front head logo and the wooden kick hoop's inlay.
    juce::Colour emblem, hoopInlay;
};

const KitMaterials& materialsFor(KitFinish finish);

namespace chrome {
inline const juce::Colour light{0xFFF7F7F7};
inline const juce::Colour mid{0xFFC4C6C9};
inline const juce::Colour dark{0xFF7D8085};
inline const juce::Colour deep{0xFF4E5156};
}  // namespace chrome
inline const juce::Colour rubberColour{0xFF2E2E30};

// A horizontal light-to-shadow gradient over a cylinder from left to right, lit from the upper left.
juce::ColourGradient cylinderGradient(float left, float right, juce::Colour dark, juce::Colour mid, juce::Colour light);

// Fills a drum shell's outline in the finish: the body colour round the cylinder, then the gloss of
// a lacquer or the swirls of a wrap, both clipped to the outline.
void fillShell(juce::Graphics& g, const juce::Path& outline, float left, float right, const KitMaterials& materials);

// A chrome tube from one point to another: dark edges, a mid body and a thin bright line.
void strokeTube(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width);

// A chrome fill of an area, lit from above.
void fillChrome(juce::Graphics& g, const juce::Path& area, juce::Rectangle<float> bounds);

// A chrome block (a bracket, a clamp's body, a hub) with rounded corners and a dark edge.
void fillChromeBlock(juce::Graphics& g, juce::Rectangle<float> block, float cornerRadius, float edgeWidth = 0.3f);

// A rubber foot seen from the side, centred on `at`, `width` across.
void fillRubberFoot(juce::Graphics& g, juce::Point<float> at, float width);

}  // namespace kelvanto::kit_art
