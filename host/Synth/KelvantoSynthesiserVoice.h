#pragma once
// Plays one drum sample once, from its first frame to its last, with the per-note gain and pan, a
// level that follows the stroke's velocity and an optional choke fade. At the engine rate of
// 44100 Hz a 44100 Hz sample plays frame for frame; at any other output rate the voice plays the
// sound's copy resampled for that rate, or resamples as it plays while there is none, so that
// pitch and length stay right.

#include "Synth/NoteLevels.h"

#include <juce_audio_formats/juce_audio_formats.h>

class KelvantoSynthesiserVoice : public juce::SamplerVoice {
public:
    // The rate that choke times are counted in.
    static constexpr double engineSampleRate = 44100.0;
    // Per-frame choke factor at the engine rate; a choked voice ends below `chokeEndLevel`.
    static constexpr double chokeFactorPerFrame = 0.9995;
    static constexpr double chokeEndLevel = 0.005;

    explicit KelvantoSynthesiserVoice(const NoteLevels& levels);

    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int currentPitchWheelPosition) override;
    void renderNextBlock(juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SamplerVoice::renderNextBlock;
    void setCurrentPlaybackSampleRate(double newRate) override;
    bool canPlaySound(juce::SynthesiserSound* sound) override;

    // The stroke's 0-1 velocity; set just before the voice is started.
    void setVelocity(float newVelocity) { velocity = newVelocity; }
    // Starts (or restarts) the fade-out when `shouldChoke` is set.
    void choke(float unused, bool shouldChoke);
    // The note of the last start, kept after the voice has ended.
    int getNote() const { return note; }

private:
    void endNote();
    // Plays from one channel pair of a sound's frames, whose values are T times `unit`. sourceRight
    // equals sourceLeft for a mono sound; outRight is null for a mono output.
    template <typename T>
    void render(const T* sourceLeft, const T* sourceRight, float unit, int endIndex, float* outLeft, float* outRight,
                int numSamples);
    template <typename T> float readFrame(const T* source, float unit, int endIndex) const;
    // Adds `numFrames` interpolated frames at constant levels; returns the position after them.
    // sourceRight is null for a mono sound.
    template <typename T>
    static double renderResampled(const T* sourceLeft, const T* sourceRight, float unit, float* outLeft, float* outRight,
                                  int numFrames, double position, double step, float leftLevel, float rightLevel);

    const NoteLevels& levels;
    bool choking = false;
    double chokeFade = 1.0;
    float gain = 1.0f;
    float pan = 0.5f;
    float leftGain = 0.0f;
    float rightGain = 0.0f;
    float velocity = 1.0f;
    double samplePosition = 0.0;
    int note = -1;

    // Source frames per output frame, and the choke factor per output frame.
    double step = 1.0;
    // The note plays the sound's copy made for the output rate, frame for frame.
    bool playsRateCopy = false;
    double chokeFactor = chokeFactorPerFrame;
};
