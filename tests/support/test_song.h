#pragma once
// Songs for the play-along's tests, described in beats: drum hits, section markers (notes 1 to 28
// with a length) and time signatures, at one tempo. A song becomes a Standard MIDI File written
// with juce::MidiFile (tempo and time signatures in track 0, drum notes on channel 10 in track 1,
// markers in track 2), the events the host reads back from it, and the host's message stream.

#include "runtime/PortMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kelvanto::testing {

struct TestSong {
    struct TimeSignatureChange {
        double beat = 0.0;
        int numerator = 4;
        int denominator = 4;
    };
    struct Marker {
        int note = 1;
        double startBeat = 0.0;
        double lengthBeats = 4.0;
    };
    struct Hit {
        int note = 36;
        double beat = 0.0;
        int velocity = 96;
    };
    // One event in seconds, as the host streams it.
    struct Event {
        double start = 0.0;
        double duration = 0.0;
        int note = 0;
        int velocity = 0;
    };

    double bpm = 120.0;
    int ticksPerQuarterNote = 480;
    std::vector<TimeSignatureChange> timeSignatures{{0.0, 4, 4}};
    std::vector<Marker> markers;
    std::vector<Hit> hits;
    // Drum notes last a sixteenth of a beat.
    double hitLengthBeats = 0.25;

    // The file stores the tempo in whole microseconds per beat; times follow the stored tempo.
    double secondsAt(double beat) const;

    juce::MidiFile toMidiFile() const;
    juce::MemoryBlock toSmfBytes() const;

    // The drum notes in beat order, then the markers in start order: the host's track order.
    std::vector<Event> events() const;
    std::vector<Event> drumNotes() const;

    // "startSendingMidi", one "addMidiData" per event (ids counted per track from 0, as the host
    // numbers them), "startSendingTimeSignatures", one "addedTimeSignature" per change,
    // "timeSignaturesSent", "sendBpmTempo", "sentAllMidi".
    std::vector<runtime::PortMessage> asHostMessages() const;
};

// 4/4 at 120 bpm: `beats` quarter notes alternating kick (even beats) and snare (odd beats) at
// velocity 96, in sections of two bars: Intro, Verse, Chorus, Verse, Chorus, ... (as many as fit).
TestSong alternatingKickSnare(int beats, double bpm = 120.0);

}  // namespace kelvanto::testing
