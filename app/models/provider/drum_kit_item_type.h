#pragma once
// The eight parts of a drum kit, in the order of the note highway's lanes (lane i shows part i),
// and the MIDI notes that each part plays.

#include <array>
#include <span>

namespace kelvanto {

enum class DrumKitItemType { crash1, hiHat, snare, kick, hiTom, lowTom, lowFloorTom, ride };

inline constexpr std::array<DrumKitItemType, 8> allDrumKitItemTypes = {
    DrumKitItemType::crash1, DrumKitItemType::hiHat,  DrumKitItemType::snare,       DrumKitItemType::kick,
    DrumKitItemType::hiTom,  DrumKitItemType::lowTom, DrumKitItemType::lowFloorTom, DrumKitItemType::ride};

// The notes of a part: crash1 49; hiHat 42, 44, 46, 146; snare 38; kick 36; hiTom 50; lowTom 45;
// lowFloorTom 41; ride 51, 53.
std::span<const int> notesOfPart(DrumKitItemType part);

}  // namespace kelvanto
