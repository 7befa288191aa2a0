#pragma once
// The zones of an electronic kit that the player assigns one by one, their stored numbers and the
// drum note each zone sounds while it is being assigned.

#include <cstdint>

namespace kelvanto {

// The zones of a kit that the player assigns, in the order that gives each its stored number.
enum class AssignmentStepType {
    openHiHatOuter,
    openHiHatInner,
    pedalHiHat,
    closedHiHatOuter,
    closedHiHatInner,
    rideOuter,
    rideInner,
    rideCenter,
    crashOuter,
    crashInner,
    crashCenter,
    snare,
    kick,
    hiTom,
    lowTom,
    lowFloorTom,
};

// The zone's stored number (the assignments row's assignment_part_id).
constexpr std::int64_t assignmentPartId(AssignmentStepType zone)
{
    return static_cast<std::int64_t>(zone);
}

// The app's drum note of a zone: the sound the host plays while that zone is being assigned.
int zoneNote(AssignmentStepType zone);

}  // namespace kelvanto
