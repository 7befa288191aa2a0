#pragma once
// One drum sample decoded into memory, with the note and the velocity layer it answers to and the
// id it was loaded under.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class KelvantoSamplerSound : public juce::SamplerSound {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KelvantoSamplerSound>;

    // Reads the whole sample from `source` (cut at `maxSampleLengthSeconds`). `midiNote` may lie
    // above 127 (146 is the half-open hi-hat); `notes` is kept by the base but not used for matching.
    KelvantoSamplerSound(const juce::String& name, juce::AudioFormatReader& source, const juce::BigInteger& notes,
                         int midiNote, int velocityMin, int velocityMax, double attackTimeSecs,
                         double releaseTimeSecs, double maxSampleLengthSeconds, const juce::String& id);

    bool appliesToNote(int midiNoteNumber) override;

    // True when the stroke's MIDI velocity lies in [velocityMin, velocityMax]. The 0-1 velocity is
    // turned back into its MIDI value before comparing, so every velocity 1-127 finds its layer.
    bool appliesToVelocity(float velocity) const;

    const juce::String& getId() const { return id; }
    int getMidiNote() const { return midiNote; }
    int getVelocityMin() const { return velocityMin; }
    int getVelocityMax() const { return velocityMax; }
    // Index of the last frame of the decoded data; -1 when nothing could be read.
    int getEndIndex() const { return endIndex; }
    // The rate the sample was recorded at.
    double getSourceSampleRate() const { return sourceSampleRate; }

    // A copy of the sample resampled once to an output rate, so that voices play it frame for
    // frame instead of interpolating every frame of every stroke.
    struct RateCopy {
        double rate = 0.0;
        juce::AudioBuffer<float> data;
    };
    // Makes the copy for `outputRate`; nothing when the sample already has that rate or nothing
    // could be read. Slow: never call it on the audio thread.
    std::unique_ptr<RateCopy> makeRateCopy(double outputRate) const;
    // Installs a copy and hands back the one it replaces, for the caller to free. The caller holds
    // the sampler's lock, and no voice plays the copy it replaces (the voices stop when the
    // output rate changes).
    std::unique_ptr<RateCopy> installRateCopy(std::unique_ptr<RateCopy> copy);
    // The copy for `outputRate`, or null when there is none.
    const juce::AudioBuffer<float>* getRateCopy(double outputRate) const;

private:
    int endIndex = -1;
    int velocityMin;
    int velocityMax;
    int midiNote;
    juce::String id;
    double sourceSampleRate;
    std::unique_ptr<RateCopy> rateCopy;
};
