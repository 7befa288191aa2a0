#pragma once
// Songs made by the tests: audio generated in memory, MP3 tracks encoded from it with lame,
// MIDI files written with juce::MidiFile, and an audio reader over samples held in memory.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace kelvanto::testing {

// Stereo audio whose sample k of channel c is `valueAt(c, k)`.
juce::AudioBuffer<float> makeAudio(int numSamples, const std::function<float(int channel, int sample)>& valueAt);

// A quiet stereo sine tone.
juce::AudioBuffer<float> makeTone(double seconds, double sampleRate, double frequency = 440.0);

// The audio encoded to MP3 by the lame command at the given rate; an empty block when lame
// fails (the failure is printed).
juce::MemoryBlock encodeMp3(const juce::AudioBuffer<float>& audio, double sampleRate);

// Where sounds start in the MP3 track as a player decodes it: each first sample of the first
// channel at or above `threshold` (absolute) that comes at least `refractorySamples` after the
// last start. Empty when the bytes are not MP3.
std::vector<juce::int64> decodedOnsets(const juce::MemoryBlock& mp3, float threshold, int refractorySamples);

// The file's bytes as juce::MidiFile writes them.
juce::MemoryBlock writeMidiFile(const juce::MidiFile& file);

// A MIDI file of 480 ticks per quarter note with the given tracks.
juce::MidiFile makeMidiFile(const std::vector<juce::MidiMessageSequence>& tracks);

// Plays samples held in memory, as an MP3 reader would play its decoded stream: reads outside
// the samples give silence.
class BufferAudioReader : public juce::AudioFormatReader {
public:
    BufferAudioReader(juce::AudioBuffer<float> samples, double sampleRate);
    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                     int numSamples) override;

private:
    juce::AudioBuffer<float> samples_;
};

}  // namespace kelvanto::testing
