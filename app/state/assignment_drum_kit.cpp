/*
 * Keeps the assignment state of one kit part: its current zone, the strike count, a wrong strike
 * and the note recorded per zone. The part's kind is worked out from its item on each call rather
 * than stored, and the cymbal test, the hit area and the first zone all follow from it.
 * Construction and restart() both take the starting zone from assignment_step::firstStep.
 */
#include "state/assignment_drum_kit.h"

#include "state/drum_kit_model.h"

#include <algorithm>

namespace kelvanto {

std::optional<int> ZoneNoteMap::find(AssignmentStepType step) const
{
    for (const auto& [zone, note] : entries_)
        if (zone == step)
            return note;
    return std::nullopt;
}

void ZoneNoteMap::put(AssignmentStepType step, int note)
{
    // Overwriting in place keeps zones unique and in first-recorded order: put(a, 38), put(b, 40),
    // put(a, 41) leaves a at 41 ahead of b at 40.
    for (auto& entry : entries_)
        if (entry.first == step) {
            entry.second = note;
            return;
        }
    entries_.emplace_back(step, note);
}

AssignmentDrumKit::AssignmentDrumKit(DrumKitItem drumItem, std::optional<DrumKitItem> stand)
    : item(std::move(drumItem)),
      standItem(std::move(stand))
{
    // kind() reads the member item, which the initialiser list has already filled; drumItem is
    // moved from by now.
    step = assignment_step::firstStep(kind());
}

std::optional<DrumKitItemType> AssignmentDrumKit::kind() const
{
    return itemType(item);
}

bool AssignmentDrumKit::isCymbal() const
{
    const auto part = kind();
    // An empty kind compares unequal to each enumerator, so an unrecognised part is no cymbal.
    return part == DrumKitItemType::ride || part == DrumKitItemType::hiHat || part == DrumKitItemType::crash1;
}

HitArea AssignmentDrumKit::hitArea() const
{
    const auto part = kind();
    if (!part)
        return {};
    switch (*part) {
    case DrumKitItemType::crash1:
        return {0, 0, 76, 48};
    case DrumKitItemType::hiHat:
        // The closed zones use the same 34.5 high box moved 5.8 down: 11.8 to 46.3 instead of 6 to
        // 40.5.
        if (step == AssignmentStepType::closedHiHatOuter || step == AssignmentStepType::closedHiHatInner)
            return {0, 11.8, 64, 46.3};
        return {0, 6, 64, 40.5};
    case DrumKitItemType::snare:
        return {2.5, 1.5, 62.5, 35};
    case DrumKitItemType::kick:
        return {30, 55, 79, 93};
    case DrumKitItemType::hiTom:
        return {3, 2, 50.5, 33};
    case DrumKitItemType::lowTom:
        return {3, 2, 56, 38};
    case DrumKitItemType::lowFloorTom:
        return {24, 2, 93, 41};
    case DrumKitItemType::ride:
        return {0, 0, 95, 60};
    }
    return {};
}

void AssignmentDrumKit::restart()
{
    tries = 0;
    errorTry.reset();
    notes = {};
    isCompleted = false;
    // item never changes here, so this is the same zone the constructor chose.
    step = assignment_step::firstStep(kind());
}

std::optional<std::string> standNameOf(std::optional<DrumKitItemType> part)
{
    if (!part)
        return std::nullopt;
    switch (*part) {
    case DrumKitItemType::hiHat:
        return "HiHat Stand Placeholder";
    case DrumKitItemType::ride:
        return "Ride Stand Placeholder";
    case DrumKitItemType::snare:
        return "Snare Stand Placeholder";
    case DrumKitItemType::crash1:
        return "Crash 1 Stand Placeholder";
    // The drums stand on the floor or hang from the kit.
    case DrumKitItemType::kick:
    case DrumKitItemType::hiTom:
    case DrumKitItemType::lowTom:
    case DrumKitItemType::lowFloorTom:
        break;
    }
    return std::nullopt;
}

}  // namespace kelvanto
