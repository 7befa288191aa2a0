#pragma once
// Kit parts for the electronic kit tests, named as the built-in kit names them, and a way to put
// a part's assignment in a given state.

#include "state/assignment_drum_kit.h"

#include <memory>

namespace kelvanto::testing {

inline DrumKitItem kitPart(const std::string& name, std::int64_t padId, const std::string& folder)
{
    DrumKitItem item;
    item.padId = padId;
    item.soundName = name;
    item.midiNote = 38;
    item.imageFile = "SampleLibraries/Standard/" + folder + "/image.png";
    return item;
}

inline AssignmentDrumKit snarePart()
{
    return AssignmentDrumKit(kitPart("Snare", 3, "Snare"), std::nullopt);
}
inline AssignmentDrumKit hiHatPart()
{
    return AssignmentDrumKit(kitPart("HiHat", 2, "HiHat"), std::nullopt);
}
inline AssignmentDrumKit crashPart()
{
    return AssignmentDrumKit(kitPart("Crash 1", 1, "Crash_1"), std::nullopt);
}
inline AssignmentDrumKit kickPart()
{
    return AssignmentDrumKit(kitPart("Kick", 4, "Kick"), std::nullopt);
}

inline AssignmentDrumKit withStrikes(AssignmentDrumKit part, int tries, std::optional<int> errorTry = std::nullopt)
{
    part.tries = tries;
    part.errorTry = errorTry;
    return part;
}

inline AssignmentDrumKit completedPart(AssignmentDrumKit part)
{
    part.step.reset();
    part.isCompleted = true;
    return part;
}

}  // namespace kelvanto::testing
