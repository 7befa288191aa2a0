#pragma once
// Finds where each metronome click really starts in the drum sampler's output, and how far that
// is from its beat in the song. It is the device's first callback and wraps the sampler: it lets
// the sampler render, then looks for clicks starting after silence in the sampler's own output
// (before anything else joins it). Used by the metronome test and metronome_bench.

#include "Music/MusicHandler.h"
#include "Synth/KelvantoSynth.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace kelvanto::testing {

class ClickOnsetProbe : public juce::AudioIODeviceCallback {
public:
    struct Distances {
        std::vector<double> perClick;  // output samples from each click's beat; negative: early
        double largest = 0.0;
        double mean = 0.0;
    };

    // `songPosition` gives the instrumental track's position in seconds.
    ClickOnsetProbe(KelvantoSynth& sampler, std::function<double()> songPosition);

    // Loads the two embedded clicks into the sampler at full level, with reverb off, so that its
    // output is exactly the clicks' samples; returns once they are there.
    static bool loadClicks(KelvantoSynth& sampler);

    // How far each click found so far starts from the nearest beat of the song: a beat every
    // `beatSeconds` of song time, played at `speed` on a device of `sampleRate`.
    Distances distancesToBeats(double beatSeconds, double sampleRate, double speed = 1.0) const;
    int clicksFound() const { return onsetCount_.load(); }

    // The clicks found set against the beats the track has played (from its start to the last
    // block rendered, less the frames a click needs to be recognised): beats without a click, and
    // clicks beyond one per beat (a second click nearest the same beat, or one before the start).
    // Clicks nearest a beat too close to the end to be checked are counted in neither.
    struct BeatCount {
        int beats = 0;  // beats played and checkable
        int clicks = 0;  // clicks nearest those beats, or before the track's start
        int missing = 0;  // beats with no click
        int extra = 0;  // clicks beyond one per beat
        std::vector<int> missingBeats;  // their numbers, from 0 at the track's start
    };
    BeatCount countBeats(double beatSeconds, double sampleRate, double speed = 1.0) const;

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    // Frames compared to tell the two clicks apart.
    static constexpr int recognisedFrames = 16;
    // A click sample's first sounding frame and the frames from there, to recognise the click
    // and to count back to where it started.
    struct ClickStart {
        int leadIn = 0;
        std::array<float, recognisedFrames> head{};
    };

private:
    void recogniseClick();

    KelvantoSynth& sampler_;
    std::function<double()> songPosition_;
    std::vector<ClickStart> clickStarts_;
    std::vector<juce::int64> onsets_;
    std::atomic<int> onsetCount_{0};
    std::atomic<juce::int64> trackStart_{-1};
    juce::int64 renderedFrames_ = 0;
    std::atomic<juce::int64> framesRendered_{0};  // renderedFrames_ for other threads
    int lastBlockSize_ = 0;
    int silentRun_ = 0;
    // The click being recognised: where it started sounding and its frames so far.
    juce::int64 soundingFrom_ = -1;
    std::array<float, recognisedFrames> heard_{};
    int heardCount_ = 0;
};

// Plays the handler's loaded song on the device as the engine owner does (the probe, around the
// sampler, is the device's first callback; the song starts, then its tracks' callbacks join the
// device), runs `whilePlaying`, then pauses and takes every callback off the device.
void playSongThroughProbe(juce::AudioDeviceManager& devices, MusicHandler& handler, ClickOnsetProbe& probe,
                          const std::function<void()>& whilePlaying);

}  // namespace kelvanto::testing
