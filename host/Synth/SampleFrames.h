#pragma once
// The frames of one drum sample held in memory, as compactly as their values allow: 16-bit
// integers for a 16-bit source (each one times `unit()` is exactly the float the decoder gives),
// floats for anything finer, and one channel where both sides of a stereo source are the same.
// The voices read the integers and turn them into floats as they play.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <vector>

class SampleFrames {
public:
    SampleFrames() = default;

    // Reads `frames` frames of the source's first two channels; frames past the source's end are
    // zero.
    static SampleFrames read(juce::AudioFormatReader& source, int frames);
    // Holds `audio` as it is, in floats.
    static SampleFrames fromFloats(const juce::AudioBuffer<float>& audio);
    // Holds `audio` rounded to 16-bit integers, with a unit that keeps its peak in range: each
    // value changes by at most half a unit.
    static SampleFrames quantised(const juce::AudioBuffer<float>& audio);

    int getNumChannels() const { return channels; }
    int getNumSamples() const { return frames; }
    bool isCompact() const { return !compact.empty(); }
    // The value of one integer step of a compact store.
    float unit() const { return integerUnit; }
    // A channel's integers (compact stores) or floats (the others); channels past the last read
    // the last one.
    const std::int16_t* compactChannel(int channel) const;
    const float* floatChannel(int channel) const;
    // One value as a float, for code off the audio thread.
    float sampleAt(int channel, int frame) const;
    // Every value as floats.
    juce::AudioBuffer<float> toFloats() const;
    // The bytes the values take.
    size_t bytes() const { return compact.size() * sizeof(std::int16_t) + floats.size() * sizeof(float); }

    // The unit of a 16-bit source: a full-scale integer is 1.0.
    static constexpr float sixteenBitUnit = 1.0f / 32768.0f;

private:
    // One channel instead of two when both hold the same values.
    static int distinctChannels(const juce::AudioBuffer<float>& audio);

    int channels = 0;
    int frames = 0;
    float integerUnit = sixteenBitUnit;
    std::vector<std::int16_t> compact;  // channel after channel
    std::vector<float> floats;  // channel after channel
};
