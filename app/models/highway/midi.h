#pragma once
// The song as the host streams it: Midi events (drum notes and section markers), time signatures
// and the two modes a song is played in.

#include "models/highway/drum_notes.h"

#include <cstdint>
#include <string>

namespace kelvanto {

enum class NoteHighwayMode { practice, performance };

// One event of the song. Two events are the same event when their ids are equal; the app numbers
// events by arrival so that ids are unique within a song.
struct Midi {
    int id = 0;
    double start = 0.0;  // seconds of song time
    double duration = 0.0;  // seconds; for a marker the length of its section
    int note = 0;
    int velocity = 0;  // as written in the file; sets the dynamic class the note asks for

    bool operator==(const Midi& other) const { return id == other.id; }

    bool isDrum() const { return isDrumNote(note); }
    bool isMarker() const { return isMarkerNote(note); }
    // Sections: markers 1, 4, 7, ..., 22 and 28; transitions: marker 25.
    bool isSection() const { return note >= 1 && note <= highestMarkerNote && (note - 1) % 3 == 0 && note != transitionNote; }
    bool isTransition() const { return note == transitionNote; }

    std::string noteName() const { return markerName(note); }
    uint32_t noteHighwayColor() const { return noteColor(note); }
    uint32_t noteHighwayColorDark() const { return noteColorDark(note); }
    std::string timeStampFormatted() const;

    static constexpr int transitionNote = 25;
};

struct TimeSignature {
    double time = 0.0;  // seconds
    int numerator = 4;  // beats per bar
};

}  // namespace kelvanto
