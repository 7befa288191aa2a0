#pragma once
// A dense drum groove written as a standard MIDI file: 16th-note hi-hats, kick, snare with ghost
// notes, tom fills and crashes at 180 bpm, with velocities across every layer.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace sampler_bench {

struct TimedNote {
    juce::int64 frame;  // at the render rate
    int note;
    int velocity;  // MIDI 1-127
};

// The groove as the bytes of a standard MIDI file (type 1, one drum track on channel 10).
juce::MemoryBlock writeGrooveMidiFile(int bars);

// Reads a MIDI file's note-ons back as notes at frames of `sampleRate`.
std::vector<TimedNote> readNotes(const juce::MemoryBlock& midiFile, double sampleRate);

// The notes the groove plays, so that the kit holds every one of them.
std::vector<int> grooveDrumNotes();

}  // namespace sampler_bench
