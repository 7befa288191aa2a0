#pragma once
// The loudest sample of a WAV file's first channel, to tell whether a recording holds a sound;
// -1 when the file cannot be read.

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kelvanto::testing {

inline float peakOfWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return -1.0f;
    juce::Range<float> range;
    reader->readMaxLevels(0, reader->lengthInSamples, &range, 1);
    return std::max(std::abs(range.getStart()), std::abs(range.getEnd()));
}

}  // namespace kelvanto::testing
