#pragma once
// What each zone of an electronic kit's assignment asks of the player: its name, how many
// strikes it takes, the General MIDI note the host plays meanwhile, the zone that follows it
// within its part, and the instruction shown; and the first zone of each part kind.

#include "models/classes/drum_kit_item_type.h"
#include "models/classes/assignment_step_type.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvanto::assignment_step {

std::string name(AssignmentStepType step);
int totalTries(AssignmentStepType step);
// The General MIDI note of the zone's instrument.
int note(AssignmentStepType step);
// The next zone of the same part; none after the part's last zone.
std::optional<AssignmentStepType> next(AssignmentStepType step);
std::string description(AssignmentStepType step);

// The first zone of a part kind; none for a part without a kind.
std::optional<AssignmentStepType> firstStep(std::optional<DrumKitItemType> part);
// The first zone and every zone reached through next, in order.
std::vector<AssignmentStepType> chain(std::optional<DrumKitItemType> part);

}  // namespace kelvanto::assignment_step
