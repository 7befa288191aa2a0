#pragma once
// The rules of one kit part in the kit picture, as plain functions of the part and the holders'
// state: where its picture comes from, how dark it is shaded under a hover or a stroke, whether a
// stroke pops it, and which colour filter its upper copy takes.

#include "state/assignment_drum_kit.h"
#include "models/highway/note.h"
#include "services/database/drum_kit_database_service.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <string>

namespace kelvanto::drum_kit_rules {

// Where a part is drawn in the picture's 455 x 299 units: its left edge (the point it is mirrored
// about for a left-handed kit) and its top edge.
juce::Point<double> partOrigin(const DrumKitItem& item, bool leftHanded);

// The picture of a part: the asset key and the pixels per point it is rasterised at. The large
// picture ("3.0x/image.png", drawn at resolution 3) is taken on a desktop at scale 1 or more, and
// whenever only some parts are shown; otherwise the platform's resolution (`screenResolution`).
// During the closed hi-hat zones of an assignment the closed hi-hat's picture stands in.
struct PartPicture {
    juce::String key;
    float resolution = 1.0f;
};
PartPicture partPicture(const DrumKitItem& item, double scale, bool isDesktop, bool showsSomeParts,
                        std::optional<AssignmentStepType> assignmentStep, float screenResolution);

// The asset of the part's 1x picture, whose alpha is its hit area.
juce::String hitPictureKey(const DrumKitItem& item);

// Parts that are never drawn nor hit: the variants that share a pad with a main picture.
bool isHiddenVariant(const DrumKitItem& item);
// Parts that can be hit: playing a note and not a hidden variant.
bool hasHitPicture(const DrumKitItem& item);

// A stroke of `playedNote` is one of the part's: its own note, or the hi-hat pedal (44) for the
// closed hi-hat (42).
bool noteBelongsToPart(int partNote, int playedNote);

// The darkness a stroke gives: velocity / 128 x 0.4, at most 0.35.
double velocityShade(double velocity);

// Device id to the pad number (1 or 2) it last hovered; pads 1 and 2 may share a note.
using RememberedPads = std::map<std::string, int>;

// Whether the stroke pops the part (see the kit part view): pads 1 and 2 pop only for the device
// that hovered them, or for a press on the picture that carries the pad number.
bool strokePopsPart(const Note& note, int partNote, int padNumber, const RememberedPads& rememberedPad);

// The shade, 0 to 1: from the hover states while no stroke is shown (hitActive false), else from
// the last note.
double partShade(bool hitActive, const std::optional<Note>& lastNote, const std::map<std::string, int>& hoverStates, int partNote,
                 int padNumber, const RememberedPads& rememberedPad);

// The colour filter of the part's upper copy. `modulate`: the picture multiplied by an opaque
// colour and drawn at `opacity` (which equals modulating by the colour at that opacity);
// `grey`: the grey colour matrix.
struct PartFilter {
    enum class Kind { modulate, grey };
    Kind kind = Kind::modulate;
    juce::Colour colour;  // opaque
    float opacity = 0.0f;

    bool operator==(const PartFilter&) const = default;
};
PartFilter partFilter(std::optional<double> highlight, const AssignmentDrumKit* assignment, bool showsSomeParts, double shade);

// The shared-element tag of a part: its name and whether the picture's scale is 1 or more.
juce::String heroTag(const DrumKitItem& item, double scale);

}  // namespace kelvanto::drum_kit_rules
