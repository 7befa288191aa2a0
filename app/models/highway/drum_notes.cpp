/*
 * Looks up the lane, colours, section name and drum name of a note number in fixed tables that
 * keep no state. The tables are separate and do not list the same notes: 49 has a colour and a
 * name but takes the default lane, while 43, 47, 52 and 57 have a name only. A new drum note
 * therefore needs a look at each switch, as a missing row silently gives the default.
 */
#include "models/highway/drum_notes.h"

#include <array>

namespace kelvanto {

int laneOfNote(int note)
{
    switch (note) {
    case 36:
        return 3;
    case 38:
        return 2;
    case 41:
        return 6;
    case 42:
    case 44:
    case 46:
    // 146 lies above the MIDI range of 0 to 127, so it cannot clash with a real note number;
    // drumName calls it the half-open hi-hat.
    case 146:
        return 1;
    case 45:
        return 5;
    case 50:
        return 4;
    case 51:
    case 53:
        return 7;
    default:
        return 0;
    }
}

namespace {

struct NoteColors {
    uint32_t normal;
    uint32_t dark;
};

// The top byte is the alpha: zero here, 0xFF in each listed colour.
constexpr uint32_t transparent = 0x00FFFFFF;

// Both shades of a note stand in one row, so noteColor and noteColorDark cover the same notes.
NoteColors colorsOf(int note)
{
    switch (note) {
    case 36:
        return {0xFF00D900, 0xFF008000};
    case 38:
        return {0xFF007FD5, 0xFF004C80};
    case 41:
        return {0xFFDE83DE, 0xFF804B80};
    case 42:
    case 46:
    case 146:
        return {0xFF7B00CC, 0xFF3D0066};
    // The pedal shares lane 1 with the other hi-hat notes, so its own colour is what sets it apart
    // there.
    case 44:
        return {0xFFE58787, 0xFFA66262};
    case 45:
        return {0xFFFF9900, 0xFFD58000};
    case 49:
        return {0xFF7F7FDD, 0xFF494980};
    case 50:
        return {0xFFFFCE00, 0xFFD3AA00};
    case 51:
    case 53:
        return {0xFF00D99F, 0xFF00807B};
    default:
        return {transparent, transparent};
    }
}

}  // namespace

uint32_t noteColor(int note)
{
    return colorsOf(note).normal;
}
uint32_t noteColorDark(int note)
{
    return colorsOf(note).dark;
}

std::string markerName(int note)
{
    // Entry n holds the name of note n + 1. The names run in threes of section, loop and fills,
    // which Midi::isSection relies on when it tests (note - 1) % 3, and "Transition" must stay at
    // index 24 to match Midi::transitionNote, 25. The last three are blank so that the table
    // reaches highestMarkerNote.
    static const std::array<const char*, 28> names = {"Intro",
                                                      "Intro Loop",
                                                      "Intro Fills ",
                                                      "Verse",
                                                      "Verse Loop",
                                                      "Verse Fills",
                                                      "Pre-chorus",
                                                      "Pre-chorus Loop",
                                                      "Pre-chorus Fills",
                                                      "Chorus",
                                                      "Chorus Loop",
                                                      "Chorus Fills",
                                                      "Post-chorus",
                                                      "Post-chorus Loop",
                                                      "Post-chorus Fills",
                                                      "Bridge",
                                                      "Bridge Loop",
                                                      "Bridge Fills",
                                                      "Instrumental",
                                                      "Instrumental Loop",
                                                      "Instrumental Fills",
                                                      "Outro",
                                                      "Outro Loop",
                                                      "Outro Fills",
                                                      "Transition",
                                                      "",
                                                      "",
                                                      ""};
    // Keeps the index inside the table: zero and negative numbers count as marker notes in
    // isMarkerNote but have no entry.
    if (note < 1 || note > highestMarkerNote)
        return "";
    // Note 8, for example, reads index 7, "Pre-chorus Loop".
    return names[static_cast<size_t>(note - 1)];
}

std::string drumName(int note)
{
    switch (note) {
    case 36:
        return "kick";
    case 38:
        return "snare";
    case 41:
        return "low_floor_tom";
    case 42:
        return "closed_hihat";
    case 43:
        return "hi_floor_tom";
    case 44:
        return "pedal_hihat";
    case 45:
        return "low_tom";
    case 46:
        return "open_hihat";
    case 47:
        return "mid_tom";
    case 49:
        return "crash_1";
    case 50:
        return "hi_tom";
    case 51:
        return "ride_bow";
    case 52:
        return "china";
    case 53:
        return "ride_bell";
    case 57:
        return "crash";
    case 146:
        return "semi_open_hihat";
    default:
        return "unknown";
    }
}

}  // namespace kelvanto
