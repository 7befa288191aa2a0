/*
 * Turns decoded or already float audio into one flat array of 16-bit integers or floats, the first
 * channel's frames followed by the second's. `read` picks the form by the source's format, while
 * `fromFloats` and `quantised` each produce a fixed one. Only one of the two vectors is filled,
 * and which one decides how `sampleAt` and `toFloats` read the values back. The channel and frame
 * counts must match that vector's length, because every offset is computed from them.
 */
#include "Synth/SampleFrames.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames read from an integer source at a time, so that its 32-bit values never all sit in memory.
constexpr int readChunkFrames = 16384;
constexpr int largestInteger = 32767;

}  // namespace

SampleFrames SampleFrames::read(juce::AudioFormatReader& source, int frameCount)
{
    SampleFrames result;
    const int sourceChannels = std::min(2, static_cast<int>(source.numChannels));
    if (sourceChannels <= 0 || frameCount <= 0)
        return result;

    // Such values may not fit 16 bits without loss, so the whole source goes through a float
    // buffer instead of the chunks below.
    if (source.usesFloatingPointData || source.bitsPerSample > 16) {
        juce::AudioBuffer<float> audio(sourceChannels, frameCount);
        source.read(&audio, 0, frameCount, 0, true, true);
        return fromFloats(audio);
    }

    // An integer reader gives its values left-justified in 32 bits: a 16-bit value is the upper half.
    std::vector<std::int16_t> values(static_cast<size_t>(sourceChannels) * static_cast<size_t>(frameCount));
    juce::HeapBlock<int> chunk(static_cast<size_t>(sourceChannels) * readChunkFrames);
    // 40000 frames are read as 16384, 16384 and 7232.
    for (int start = 0; start < frameCount; start += readChunkFrames) {
        const int count = std::min(readChunkFrames, frameCount - start);
        // For a mono source the second pointer is just past the chunk's end; the channel count
        // given to the read keeps it unused.
        int* destinations[2] = {chunk.get(), chunk.get() + readChunkFrames};
        // A read that fails part way leaves silence, never stale values.
        chunk.clear(static_cast<size_t>(sourceChannels) * readChunkFrames);
        source.read(destinations, sourceChannels, start, count, false);
        for (int channel = 0; channel < sourceChannels; ++channel) {
            // With 1000 frames per channel, frame 5 of the second channel lands at index 1005. A
            // decoded 0x40000000 becomes 16384, which is 0.5 at the default unit.
            auto* out = values.data() + static_cast<size_t>(channel) * static_cast<size_t>(frameCount) + start;
            for (int i = 0; i < count; ++i)
                out[i] = static_cast<std::int16_t>(destinations[channel][i] >> 16);
        }
    }
    result.frames = frameCount;
    result.channels = sourceChannels;
    // Equal halves mean equal channels. The count must drop together with the data, so that a
    // later request for channel 1 clamps to channel 0 instead of pointing past the end.
    if (sourceChannels == 2 && std::equal(values.begin(), values.begin() + frameCount, values.begin() + frameCount)) {
        values.resize(static_cast<size_t>(frameCount));
        result.channels = 1;
    }
    // Shortening a vector keeps its capacity, so this asks for the dropped channel's memory back.
    values.shrink_to_fit();
    result.compact = std::move(values);
    return result;
}

int SampleFrames::distinctChannels(const juce::AudioBuffer<float>& audio)
{
    const int count = std::min(2, audio.getNumChannels());
    const int length = audio.getNumSamples();
    if (count == 2 && std::equal(audio.getReadPointer(0), audio.getReadPointer(0) + length, audio.getReadPointer(1)))
        return 1;
    return count;
}

SampleFrames SampleFrames::fromFloats(const juce::AudioBuffer<float>& audio)
{
    SampleFrames result;
    result.frames = audio.getNumSamples();
    result.channels = result.frames > 0 ? distinctChannels(audio) : 0;
    result.floats.reserve(static_cast<size_t>(result.channels) * static_cast<size_t>(result.frames));
    for (int channel = 0; channel < result.channels; ++channel)
        result.floats.insert(result.floats.end(), audio.getReadPointer(channel), audio.getReadPointer(channel) + result.frames);
    return result;
}

SampleFrames SampleFrames::quantised(const juce::AudioBuffer<float>& audio)
{
    SampleFrames result;
    result.frames = audio.getNumSamples();
    result.channels = result.frames > 0 ? distinctChannels(audio) : 0;
    if (result.channels == 0)
        return result;
    // Resampling can overshoot full scale a little; the unit then grows so that the peak still fits.
    const float peak = audio.getMagnitude(0, result.frames);
    // A peak of 1.2 gives a unit of 1.2 / 32767, so the peak itself is stored as 32767; quieter
    // audio keeps the default unit.
    result.integerUnit = peak > largestInteger * sixteenBitUnit ? peak / largestInteger : sixteenBitUnit;
    const float stepsPerUnit = 1.0f / result.integerUnit;
    result.compact.resize(static_cast<size_t>(result.channels) * static_cast<size_t>(result.frames));
    for (int channel = 0; channel < result.channels; ++channel) {
        const float* in = audio.getReadPointer(channel);
        auto* out = result.compact.data() + static_cast<size_t>(channel) * static_cast<size_t>(result.frames);
        // The clamp catches float error in the reciprocal: a peak rounded to 32768 would otherwise
        // wrap to -32768 in the cast, a loud click.
        for (int i = 0; i < result.frames; ++i)
            out[i] = static_cast<std::int16_t>(
                std::clamp(std::lrint(in[i] * stepsPerUnit), -largestInteger - 1L, static_cast<long>(largestInteger)));
    }
    return result;
}

const std::int16_t* SampleFrames::compactChannel(int channel) const
{
    // This test also guards the clamp below: with no channels its upper bound would be -1, under
    // the lower bound, which std::clamp does not allow.
    if (compact.empty())
        return nullptr;
    return compact.data() + static_cast<size_t>(std::clamp(channel, 0, channels - 1)) * static_cast<size_t>(frames);
}

const float* SampleFrames::floatChannel(int channel) const
{
    if (floats.empty())
        return nullptr;
    return floats.data() + static_cast<size_t>(std::clamp(channel, 0, channels - 1)) * static_cast<size_t>(frames);
}

// The frame is not checked: it must lie between 0 and the frame count minus one, in a store that
// holds values.
float SampleFrames::sampleAt(int channel, int frame) const
{
    if (isCompact())
        return static_cast<float>(compactChannel(channel)[frame]) * integerUnit;
    return floatChannel(channel)[frame];
}

juce::AudioBuffer<float> SampleFrames::toFloats() const
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int channel = 0; channel < channels; ++channel) {
        float* out = audio.getWritePointer(channel);
        if (!isCompact()) {
            std::copy_n(floatChannel(channel), frames, out);
            continue;
        }
        const std::int16_t* in = compactChannel(channel);
        for (int frame = 0; frame < frames; ++frame)
            out[frame] = static_cast<float>(in[frame]) * integerUnit;
    }
    return audio;
}
