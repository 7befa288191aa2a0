#pragma once
// One drum sample decoded into memory, with the note and the velocity layer it answers to and the
// id it was loaded under.

#include "Synth/SampleFrames.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class KelvantoSamplerSound : public juce::SynthesiserSound {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KelvantoSamplerSound>;

    // Reads the whole sample from `source` (cut at `maxSampleLengthSeconds`), with four silent
    // frames after its end. `midiNote` may lie above 127 (146 is the half-open hi-hat).
    KelvantoSamplerSound(const juce::String& name, juce::AudioFormatReader& source, int midiNote, int velocityMin,
                         int velocityMax, double maxSampleLengthSeconds, const juce::String& id);

    bool appliesToNote(int midiNoteNumber) override;
    bool appliesToChannel(int) override { return true; }

    // True when the stroke's MIDI velocity lies in [velocityMin, velocityMax]. The 0-1 velocity is
    // turned back into its MIDI value before comparing, so every velocity 1-127 finds its layer.
    bool appliesToVelocity(float velocity) const;

    const juce::String& getName() const { return name; }
    const juce::String& getId() const { return id; }
    int getMidiNote() const { return midiNote; }
    int getVelocityMin() const { return velocityMin; }
    int getVelocityMax() const { return velocityMax; }
    // The decoded frames; empty when nothing could be read.
    const SampleFrames& getFrames() const { return frames; }
    // Index of the last frame of the decoded data; -1 when nothing could be read.
    int getEndIndex() const { return frames.getNumSamples() - 1; }
    // The rate the sample was recorded at.
    double getSourceSampleRate() const { return sourceSampleRate; }

    // A copy of the sample resampled once to an output rate, so that voices play it frame for
    // frame instead of interpolating every frame of every stroke.
    struct RateCopy {
        double rate = 0.0;
        SampleFrames data;
    };
    // Makes the copy for `outputRate`; nothing when the sample already has that rate or nothing
    // could be read. The copy of a compact sample is compact too, within half of its unit of the
    // resampled value. Slow: never call it on the audio thread.
    std::unique_ptr<RateCopy> makeRateCopy(double outputRate) const;
    // Installs a copy and hands back the one it replaces, for the caller to free. The caller holds
    // the sampler's lock, and no voice plays the copy it replaces (the voices stop when the
    // output rate changes).
    std::unique_ptr<RateCopy> installRateCopy(std::unique_ptr<RateCopy> copy);
    // The copy for `outputRate`, or null when there is none.
    const SampleFrames* getRateCopy(double outputRate) const;

private:
    juce::String name;
    SampleFrames frames;
    int velocityMin;
    int velocityMax;
    int midiNote;
    juce::String id;
    double sourceSampleRate;
    std::unique_ptr<RateCopy> rateCopy;
};
