#pragma once
// The stands of a kit: chrome tubes with their height clamps, double-braced tripods with rubber
// feet, the hi-hat stand's pedal (footboard, heel plate and spring), and the tom holder. All of it
// lies inside the part's box.

#include "utils/painters/kit_materials.h"

namespace kelvanto::kit_art {

// A stand: the rod from `rodTop` down to the tripod at `tripodY`, whose feet stand `spread` either
// side of the rod on the floor at `floorY`; `pedal` gives it the hi-hat's foot pedal. The part it
// carries ends just above the stand's box, so the rod starts a pixel below the box's top.
struct StandShape {
    float rodX, rodTop, tripodY, floorY, spread;
    bool pedal;
};
void paintStand(juce::Graphics& g, const StandShape& shape);

// The hi-hat stand's footboard and heel plate, in the stand picture's own points.
juce::Path hiHatPedalOutline();

// A holder for two rack toms, standing on its own in its 60 x 44 point box.
void paintTomHolder(juce::Graphics& g);

}  // namespace kelvanto::kit_art
