/*
 * Decodes a sample into memory once, answers whether a note and velocity select it, and keeps at
 * most one copy resampled to an output rate. Making the copy only reads the decoded frames, so the
 * slow work can run without the sampler's lock. Installing it is a mere pointer swap.
 */
#include "Synth/KelvantoSamplerSound.h"

#include "Synth/CubicInterpolation.h"

#include <algorithm>
#include <cmath>

namespace {

// Silent frames kept after a sample's end, which the voice plays out.
constexpr int silentTailFrames = 4;

}  // namespace

KelvantoSamplerSound::KelvantoSamplerSound(const juce::String& soundName, juce::AudioFormatReader& source, int note, int minimum,
                                           int maximum, double maxSampleLengthSeconds, const juce::String& soundId)
    : name(soundName),
      velocityMin(minimum),
      velocityMax(maximum),
      midiNote(note),
      id(soundId),
      sourceSampleRate(source.sampleRate)
{
    // An unreadable source leaves the frames empty, which later gives an end index of -1.
    if (source.sampleRate > 0.0 && source.lengthInSamples > 0) {
        const auto length =
            std::min(source.lengthInSamples, static_cast<juce::int64>(maxSampleLengthSeconds * source.sampleRate));
        frames = SampleFrames::read(source, static_cast<int>(length) + silentTailFrames);
    }
}

bool KelvantoSamplerSound::appliesToNote(int midiNoteNumber)
{
    return midiNoteNumber == midiNote;
}

bool KelvantoSamplerSound::appliesToVelocity(float velocity) const
{
    // Rounding matters: 100/127 as a float times 127 may land just under 100, and truncation would
    // pick layer 99.
    const int midiVelocity = juce::roundToInt(velocity * 127.0f);
    return midiVelocity >= velocityMin && midiVelocity <= velocityMax;
}

std::unique_ptr<KelvantoSamplerSound::RateCopy> KelvantoSamplerSound::makeRateCopy(double outputRate) const
{
    const int endIndex = getEndIndex();
    // The negated comparisons also turn away NaN rates.
    if (endIndex < 0 || !(outputRate > 0.0) || !(sourceSampleRate > 0.0) || outputRate == sourceSampleRate)
        return nullptr;

    const double step = sourceSampleRate / outputRate;
    // Counts the output positions up to the last frame: with end index 1003 and 96000 to 48000 Hz,
    // the step is 2 and 502 frames result, the last read at 1002.
    const int copyFrames = static_cast<int>(std::floor(endIndex / step)) + 1;
    const auto source = frames.toFloats();
    juce::AudioBuffer<float> resampled(source.getNumChannels(), copyFrames);
    for (int channel = 0; channel < source.getNumChannels(); ++channel) {
        const float* in = source.getReadPointer(channel);
        float* out = resampled.getWritePointer(channel);
        for (int frame = 0; frame < copyFrames; ++frame) {
            // Multiplied afresh for each frame, so that rounding errors do not add up along the
            // sample.
            const double position = frame * step;
            const int index = static_cast<int>(position);
            // Neighbours past either end of the data repeat the edge frame.
            const float around[] = {in[std::clamp(index - 1, 0, endIndex)], in[std::clamp(index, 0, endIndex)],
                                    in[std::clamp(index + 1, 0, endIndex)], in[std::clamp(index + 2, 0, endIndex)]};
            out[frame] = cubicInterpolation::weightsAt(static_cast<float>(position - index)).apply(around);
        }
    }
    auto copy = std::make_unique<RateCopy>();
    copy->rate = outputRate;
    copy->data = frames.isCompact() ? SampleFrames::quantised(resampled) : SampleFrames::fromFloats(resampled);
    return copy;
}

std::unique_ptr<KelvantoSamplerSound::RateCopy> KelvantoSamplerSound::installRateCopy(std::unique_ptr<RateCopy> copy)
{
    // After the swap `copy` holds the replaced one; returning it lets the caller free it after
    // releasing the lock.
    std::swap(rateCopy, copy);
    return copy;
}

const SampleFrames* KelvantoSamplerSound::getRateCopy(double outputRate) const
{
    // The rates must match exactly. The pointer leads into the installed copy and dies with it.
    return rateCopy != nullptr && rateCopy->rate == outputRate ? &rateCopy->data : nullptr;
}
