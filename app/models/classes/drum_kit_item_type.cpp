/*
 * Holds the fixed tables for the kinds of drum kit part: the notes that belong to a part, its
 * content record, and the part kind behind a name. The first two go from kind to data, the last
 * from text to kind. An unknown name gives an empty optional, which firstStep and chain in
 * assignment_step accept as a part without zones.
 */
#include "models/classes/drum_kit_item_type.h"

#include <utility>

namespace kelvanto {

std::span<const int> notesOfPart(DrumKitItemType part)
{
    // The arrays are static because the returned span only points at them; local arrays would be
    // gone once the function returns.
    static constexpr int crash[] = {49};
    // A part can own several notes, so callers have to go through the whole span. 146 is above
    // 127, the highest MIDI note number.
    static constexpr int hiHat[] = {42, 44, 46, 146};
    static constexpr int snare[] = {38};
    static constexpr int kick[] = {36};
    static constexpr int hiTom[] = {50};
    static constexpr int lowTom[] = {45};
    static constexpr int floorTom[] = {41};
    static constexpr int ride[] = {51, 53};
    switch (part) {
    case DrumKitItemType::crash1:
        return crash;
    case DrumKitItemType::hiHat:
        return hiHat;
    case DrumKitItemType::snare:
        return snare;
    case DrumKitItemType::kick:
        return kick;
    case DrumKitItemType::hiTom:
        return hiTom;
    case DrumKitItemType::lowTom:
        return lowTom;
    case DrumKitItemType::lowFloorTom:
        return floorTom;
    case DrumKitItemType::ride:
        return ride;
    }
    // A value outside the enum gives an empty span.
    return {};
}

DrumKitItemContent contentOf(DrumKitItemType part)
{
    switch (part) {
    case DrumKitItemType::crash1:
        return {0xFF7F7FDD, "crash"};
    case DrumKitItemType::hiHat:
        return {0xFF7B00CC, "hi-hat"};
    case DrumKitItemType::snare:
        return {0xFF007FD5, "snare"};
    case DrumKitItemType::kick:
        return {0xFF00D900, "kick"};
    case DrumKitItemType::hiTom:
        return {0xFFFFCE00, "hi-tom"};
    case DrumKitItemType::lowTom:
        return {0xFFFF9900, "low-tom"};
    case DrumKitItemType::lowFloorTom:
        return {0xFFDE83DE, "low-floor-tom"};
    case DrumKitItemType::ride:
        return {0xFF00D99F, "ride"};
    }
    return {0, ""};
}

std::optional<DrumKitItemType> itemTypeOfName(std::string_view partName)
{
    // Names must match exactly, including case and blanks: "Crash 1" is found, "crash" is not. The
    // names in contentOf are spelled differently and find nothing here.
    static constexpr std::pair<std::string_view, DrumKitItemType> names[] = {
        {"HiHat", DrumKitItemType::hiHat},  {"Crash 1", DrumKitItemType::crash1}, {"Ride", DrumKitItemType::ride},
        {"Hi Tom", DrumKitItemType::hiTom}, {"Low Tom", DrumKitItemType::lowTom}, {"Low Floor Tom", DrumKitItemType::lowFloorTom},
        {"Kick", DrumKitItemType::kick},    {"Snare", DrumKitItemType::snare},
    };
    for (const auto& [name, part] : names)
        if (name == partName)
            return part;
    return std::nullopt;
}

}  // namespace kelvanto
