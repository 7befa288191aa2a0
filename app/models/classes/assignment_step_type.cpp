/*
 * Maps each assignable zone to the note the host sounds for it. Each note also appears in
 * notesOfPart for the zone's part, so the two tables have to change together.
 */
#include "models/classes/assignment_step_type.h"

namespace kelvanto {

int zoneNote(AssignmentStepType zone)
{
    switch (zone) {
    case AssignmentStepType::openHiHatOuter:
    case AssignmentStepType::openHiHatInner:
        return 46;
    case AssignmentStepType::pedalHiHat:
        return 44;
    case AssignmentStepType::closedHiHatOuter:
    case AssignmentStepType::closedHiHatInner:
        return 42;
    case AssignmentStepType::rideOuter:
    case AssignmentStepType::rideInner:
        return 51;
    // The ride's center has its own note, while all three crash zones share one.
    case AssignmentStepType::rideCenter:
        return 53;
    case AssignmentStepType::crashOuter:
    case AssignmentStepType::crashInner:
    case AssignmentStepType::crashCenter:
        return 49;
    case AssignmentStepType::snare:
        return 38;
    case AssignmentStepType::kick:
        return 36;
    case AssignmentStepType::hiTom:
        return 50;
    case AssignmentStepType::lowTom:
        return 45;
    case AssignmentStepType::lowFloorTom:
        return 41;
    }
    // Reached only by a number outside the enum.
    return 0;
}

}  // namespace kelvanto
