#pragma once
// The eight parts of a drum kit, in the order of the note highway's lanes (lane i shows part i),
// and the MIDI notes that each part plays.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvanto {

enum class DrumKitItemType { crash1, hiHat, snare, kick, hiTom, lowTom, lowFloorTom, ride };

inline constexpr std::array<DrumKitItemType, 8> allDrumKitItemTypes = {
    DrumKitItemType::crash1, DrumKitItemType::hiHat,  DrumKitItemType::snare,       DrumKitItemType::kick,
    DrumKitItemType::hiTom,  DrumKitItemType::lowTom, DrumKitItemType::lowFloorTom, DrumKitItemType::ride};

// The notes of a part: crash1 49; hiHat 42, 44, 46, 146; snare 38; kick 36; hiTom 50; lowTom 45;
// lowFloorTom 41; ride 51, 53.
std::span<const int> notesOfPart(DrumKitItemType part);

// A part's lane colour (32-bit ARGB) and the name of its lane icon.
struct DrumKitItemContent {
    uint32_t color;
    const char* assetName;
};
DrumKitItemContent contentOf(DrumKitItemType part);

// The kind of a kit part by its exact name ("HiHat", "Crash 1", "Ride", "Hi Tom", "Low Tom",
// "Low Floor Tom", "Kick", "Snare"); none for any other name.
std::optional<DrumKitItemType> itemTypeOfName(std::string_view partName);

}  // namespace kelvanto
