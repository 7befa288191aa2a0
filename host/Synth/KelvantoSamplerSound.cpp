#include "Synth/KelvantoSamplerSound.h"

#include "Synth/CubicInterpolation.h"

#include <algorithm>
#include <cmath>

KelvantoSamplerSound::KelvantoSamplerSound(const juce::String& name, juce::AudioFormatReader& source,
                                           const juce::BigInteger& notes, int note, int minimum, int maximum,
                                           double attackTimeSecs, double releaseTimeSecs,
                                           double maxSampleLengthSeconds, const juce::String& soundId)
    : juce::SamplerSound(name, source, notes, note, attackTimeSecs, releaseTimeSecs, maxSampleLengthSeconds),
      velocityMin(minimum),
      velocityMax(maximum),
      midiNote(note),
      id(soundId),
      sourceSampleRate(source.sampleRate)
{
    if (const auto* data = getAudioData())
        endIndex = data->getNumSamples() - 1;
}

bool KelvantoSamplerSound::appliesToNote(int midiNoteNumber)
{
    return midiNoteNumber == midiNote;
}

bool KelvantoSamplerSound::appliesToVelocity(float velocity) const
{
    const int midiVelocity = juce::roundToInt(velocity * 127.0f);
    return midiVelocity >= velocityMin && midiVelocity <= velocityMax;
}

std::unique_ptr<KelvantoSamplerSound::RateCopy> KelvantoSamplerSound::makeRateCopy(double outputRate) const
{
    const auto* source = getAudioData();
    if (source == nullptr || endIndex < 0 || !(outputRate > 0.0) || !(sourceSampleRate > 0.0)
        || outputRate == sourceSampleRate)
        return nullptr;

    const double step = sourceSampleRate / outputRate;
    const int frames = static_cast<int>(std::floor(endIndex / step)) + 1;
    auto copy = std::make_unique<RateCopy>();
    copy->rate = outputRate;
    copy->data.setSize(source->getNumChannels(), frames);
    for (int channel = 0; channel < source->getNumChannels(); ++channel) {
        const float* in = source->getReadPointer(channel);
        float* out = copy->data.getWritePointer(channel);
        for (int frame = 0; frame < frames; ++frame) {
            const double position = frame * step;
            const int index = static_cast<int>(position);
            // Neighbours past either end of the data repeat the edge frame.
            const float around[] = { in[std::clamp(index - 1, 0, endIndex)], in[std::clamp(index, 0, endIndex)],
                                     in[std::clamp(index + 1, 0, endIndex)], in[std::clamp(index + 2, 0, endIndex)] };
            out[frame] = cubicInterpolation::weightsAt(static_cast<float>(position - index)).apply(around);
        }
    }
    return copy;
}

std::unique_ptr<KelvantoSamplerSound::RateCopy> KelvantoSamplerSound::installRateCopy(std::unique_ptr<RateCopy> copy)
{
    std::swap(rateCopy, copy);
    return copy;
}

const juce::AudioBuffer<float>* KelvantoSamplerSound::getRateCopy(double outputRate) const
{
    return rateCopy != nullptr && rateCopy->rate == outputRate ? &rateCopy->data : nullptr;
}
