/*
 * Looks up the MIDI notes of a kit part in constant tables and returns a view of them.
 */
#include "models/provider/drum_kit_item_type.h"

namespace kelvanto {

std::span<const int> notesOfPart(DrumKitItemType part)
{
    // The tables must stay static: the span only points at them, and local arrays would be gone
    // once the function returns.
    static constexpr int crash[] = {49};
    static constexpr int hiHat[] = {42, 44, 46, 146};
    static constexpr int snare[] = {38};
    static constexpr int kick[] = {36};
    static constexpr int hiTom[] = {50};
    static constexpr int lowTom[] = {45};
    static constexpr int floorTom[] = {41};
    static constexpr int ride[] = {51, 53};
    switch (part) {
    case DrumKitItemType::crash1: return crash;
    case DrumKitItemType::hiHat: return hiHat;
    case DrumKitItemType::snare: return snare;
    case DrumKitItemType::kick: return kick;
    case DrumKitItemType::hiTom: return hiTom;
    case DrumKitItemType::lowTom: return lowTom;
    case DrumKitItemType::lowFloorTom: return floorTom;
    case DrumKitItemType::ride: return ride;
    }
    // Reached only by a value that is none of the enumerators; the span is then empty.
    return {};
}

}  // namespace kelvanto
