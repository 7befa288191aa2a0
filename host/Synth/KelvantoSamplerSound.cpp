#include "Synth/KelvantoSamplerSound.h"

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
