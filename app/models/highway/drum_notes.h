#pragma once
// What a MIDI note number means on the note highway: drum note or section marker, its lane, its
// colours, its section name and its drum name. Note numbers without a row get the defaults
// (lane 0, transparent, "unknown", ""); no number is refused.

#include <cstdint>
#include <string>

namespace kelvanto {

// Notes above this are drum notes; 1 to 28 are section markers, which are never played.
inline constexpr int highestMarkerNote = 28;

inline bool isDrumNote(int note)
{
    return note > highestMarkerNote;
}
inline bool isMarkerNote(int note)
{
    return note <= highestMarkerNote;
}

// Lane 0 to 7 from left to right: crash (and every unlisted note), hi-hat, snare, kick, high tom,
// low tom, floor tom, ride.
int laneOfNote(int note);

// 32-bit ARGB; fully transparent white for notes without a colour.
uint32_t noteColor(int note);
// The darker variant drawn for notes that ask to be played hard.
uint32_t noteColorDark(int note);

// The section name of a marker note ("Intro Fills " keeps its trailing blank); "" otherwise.
std::string markerName(int note);

// The drum's name in the drum-hit analytics event; "unknown" for unlisted notes.
std::string drumName(int note);

// Kick and hi-hat pedal are played with the foot.
inline bool isFootNote(int note)
{
    return note == 36 || note == 44;
}

}  // namespace kelvanto
