/*
 * Describes the walk through an electronic kit's zones during assignment. firstStep picks the
 * entry zone of a part, next moves on within the same instrument, and chain joins the two into the
 * full list. The strike counts and instruction texts depend on whether a zone is the pedal, a drum
 * or a cymbal area. Nothing is stored; each answer follows from the zone or part passed in.
 */
#include "models/classes/assignment_step_content.h"

namespace kelvanto::assignment_step {

// Zones of one instrument share a name, which description builds into its sentence. A name
// therefore has to read well after "the".
std::string name(AssignmentStepType step)
{
    switch (step) {
    case AssignmentStepType::openHiHatOuter:
    case AssignmentStepType::openHiHatInner:
        return "Open HiHat";
    case AssignmentStepType::pedalHiHat:
        return "HiHat Foot Pedal";
    case AssignmentStepType::closedHiHatOuter:
    case AssignmentStepType::closedHiHatInner:
        return "Closed HiHat";
    case AssignmentStepType::rideOuter:
    case AssignmentStepType::rideInner:
    case AssignmentStepType::rideCenter:
        return "Ride Cymbal";
    case AssignmentStepType::crashOuter:
    case AssignmentStepType::crashInner:
    case AssignmentStepType::crashCenter:
        return "Crash Cymbal";
    case AssignmentStepType::snare:
        return "Snare Drum";
    case AssignmentStepType::kick:
        return "Kick Drum";
    case AssignmentStepType::hiTom:
        return "High Tom Drum";
    case AssignmentStepType::lowTom:
        return "Low Tom Drum";
    case AssignmentStepType::lowFloorTom:
        return "Low Floor Tom Drum";
    }
    return "";
}

namespace {

bool isDrum(AssignmentStepType step)
{
    // Relies on the enum's order: snare, kick and the three toms come last. A cymbal zone added
    // after snare would be taken for a drum and ask for four strikes.
    return step >= AssignmentStepType::snare;
}

}  // namespace

int totalTries(AssignmentStepType step)
{
    // Tested first because the pedal sits before snare in the enum and would otherwise ask for two
    // strikes.
    if (step == AssignmentStepType::pedalHiHat)
        return 1;
    return isDrum(step) ? 4 : 2;
}

int note(AssignmentStepType step)
{
    return zoneNote(step);
}

std::optional<AssignmentStepType> next(AssignmentStepType step)
{
    // There is no default case, so a compiler can warn when a new zone is left out here.
    switch (step) {
    case AssignmentStepType::openHiHatOuter:
        return AssignmentStepType::openHiHatInner;
    case AssignmentStepType::openHiHatInner:
        return AssignmentStepType::pedalHiHat;
    case AssignmentStepType::pedalHiHat:
        return AssignmentStepType::closedHiHatOuter;
    case AssignmentStepType::closedHiHatOuter:
        return AssignmentStepType::closedHiHatInner;
    case AssignmentStepType::rideOuter:
        return AssignmentStepType::rideInner;
    case AssignmentStepType::rideInner:
        return AssignmentStepType::rideCenter;
    case AssignmentStepType::crashOuter:
        return AssignmentStepType::crashInner;
    case AssignmentStepType::crashInner:
        return AssignmentStepType::crashCenter;
    // A zone that ends its instrument's steps.
    case AssignmentStepType::closedHiHatInner:
    case AssignmentStepType::rideCenter:
    case AssignmentStepType::crashCenter:
    case AssignmentStepType::snare:
    case AssignmentStepType::kick:
    case AssignmentStepType::hiTom:
    case AssignmentStepType::lowTom:
    case AssignmentStepType::lowFloorTom:
        break;
    }
    // An empty result ends the loop in chain, so the links must never lead back to an earlier
    // zone.
    return std::nullopt;
}

std::string description(AssignmentStepType step)
{
    // The counts are written out in words here, so these branches must agree with totalTries: hold
    // once for the pedal, four strikes for a drum, two for a cymbal area.
    if (step == AssignmentStepType::pedalHiHat)
        return "Step on the " + name(step) + " and hold it down.";
    if (isDrum(step))
        return "Strike the " + name(step) + " four times to complete the assignment.";
    return "Strike the highlighted area on the " + name(step) + " two times.";
}

std::optional<AssignmentStepType> firstStep(std::optional<DrumKitItemType> part)
{
    // A part without a kind has no zones, which makes its chain empty.
    if (!part)
        return std::nullopt;
    switch (*part) {
    case DrumKitItemType::hiHat:
        return AssignmentStepType::openHiHatOuter;
    case DrumKitItemType::ride:
        return AssignmentStepType::rideOuter;
    case DrumKitItemType::crash1:
        return AssignmentStepType::crashOuter;
    case DrumKitItemType::snare:
        return AssignmentStepType::snare;
    case DrumKitItemType::kick:
        return AssignmentStepType::kick;
    case DrumKitItemType::hiTom:
        return AssignmentStepType::hiTom;
    case DrumKitItemType::lowTom:
        return AssignmentStepType::lowTom;
    case DrumKitItemType::lowFloorTom:
        return AssignmentStepType::lowFloorTom;
    }
    return std::nullopt;
}

std::vector<AssignmentStepType> chain(std::optional<DrumKitItemType> part)
{
    std::vector<AssignmentStepType> steps;
    // The ride gives outer, inner, center; the hi-hat gives five zones with the pedal third; a
    // drum gives just its own zone.
    for (auto step = firstStep(part); step; step = next(*step))
        steps.push_back(*step);
    return steps;
}

}  // namespace kelvanto::assignment_step
