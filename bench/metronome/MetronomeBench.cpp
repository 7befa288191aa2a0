// Plays 60 s of a song with its metronome through the headless JACK device (44100 Hz, blocks of
// 256 frames) and measures, in samples of the output, how far each click's onset lands from its
// beat in the track. A click starts at the first block rendered after its note arrives, as the
// drum sampler starts a voice; the goal is a distance of at most one block.
// With METRONOME_BENCH_DETAILS set, it also prints each click's distance (negative: before its
// beat).
#include "Music/MusicHandler.h"
#include "music/SongFixtures.h"
#include "support/JackDummyServer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr double bpm = 120.0;
constexpr double songSeconds = 61.0;
constexpr int playMilliseconds = 60000;

// Registered first with the device, it is called first in every cycle, as the drum sampler is:
// it starts the clicks that arrived since the last cycle and notes the block in which the track
// played its first samples.
class ClickProbe : public juce::AudioIODeviceCallback, public Metronome::MetronomeListener {
public:
    explicit ClickProbe(MusicHandler& handler)
        : handler_(handler)
    {
        onsets_.resize(4096);
    }

    void noteOn(int, int, float) override { ++pendingClicks_; }

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            juce::FloatVectorOperations::clear(outputs[channel], numSamples);
        const juce::int64 blockStart = renderedFrames_;
        for (int clicks = pendingClicks_.exchange(0); clicks > 0; --clicks)
            if (static_cast<size_t>(onsetCount_) < onsets_.size())
                onsets_[static_cast<size_t>(onsetCount_++)] = blockStart;
        if (trackStart_ < 0 && handler_.getSongPosition() > 0.0)
            trackStart_ = blockStart - lastBlockSize_;
        lastBlockSize_ = numSamples;
        renderedFrames_ += numSamples;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    // Onsets in output samples; the output sample where the track's first sample played.
    std::vector<juce::int64> onsets() const { return { onsets_.begin(), onsets_.begin() + onsetCount_.load() }; }
    juce::int64 trackStart() const { return trackStart_; }

private:
    MusicHandler& handler_;
    std::atomic<int> pendingClicks_ { 0 };
    std::vector<juce::int64> onsets_;
    std::atomic<int> onsetCount_ { 0 };
    std::atomic<juce::int64> trackStart_ { -1 };
    juce::int64 renderedFrames_ = 0;
    int lastBlockSize_ = 0;
};

void MetronomeClickToBeatDistance(benchmark::State& state)
{
    kelvanto::testing::JackDummyServer server({ static_cast<int>(sampleRate), blockSize });
    if (!server.start()) {
        state.SkipWithError(server.getError().toRawUTF8());
        return;
    }
    juce::AudioDeviceManager devices;
    if (const auto error = server.openDevice(devices); error.isNotEmpty()) {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    const auto song = kelvanto::testing::encodeMp3(kelvanto::testing::makeTone(songSeconds, sampleRate), sampleRate);

    for (auto _ : state) {
        MusicHandler handler;
        ClickProbe probe(handler);
        handler.addMetronomeListener(&probe);
        handler.setBpm(bpm);
        handler.loadMusicFiles(nullptr, 0, song.getData(), static_cast<int>(song.getSize()));
        while (handler.getAudioCallbacks().isEmpty())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

        // As the engine owner plays a song: the track's callbacks join the device, then the
        // song starts.
        devices.addAudioCallback(&probe);
        const auto callbacks = handler.getAudioCallbacks();
        for (auto* callback : callbacks)
            devices.addAudioCallback(callback);
        handler.playSong();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(playMilliseconds);
        handler.pauseSong();
        for (auto* callback : callbacks)
            devices.removeAudioCallback(callback);
        devices.removeAudioCallback(&probe);

        const double beatSamples = 60.0 / bpm * sampleRate;
        double largest = 0.0, total = 0.0;
        const auto onsets = probe.onsets();
        for (const auto onset : onsets) {
            const double inTrack = static_cast<double>(onset - probe.trackStart());
            const double beat = std::round(inTrack / beatSamples) * beatSamples;
            const double distance = std::abs(inTrack - beat);
            largest = std::max(largest, distance);
            if (std::getenv("METRONOME_BENCH_DETAILS") != nullptr)
                std::printf("%.0f ", inTrack - beat);
            total += distance;
        }
        const double expectedClicks = playMilliseconds / 1000.0 * bpm / 60.0;
        state.counters["largest_distance_samples"] = largest;
        state.counters["mean_distance_samples"] = onsets.empty() ? 0.0 : total / static_cast<double>(onsets.size());
        state.counters["clicks"] = static_cast<double>(onsets.size());
        state.counters["beats"] = expectedClicks;
        std::printf("metronome: %zu clicks over %d s; largest click-to-beat distance %.0f samples, mean %.1f "
                    "(goal: at most one block of %d)\n",
                    onsets.size(), playMilliseconds / 1000, largest,
                    onsets.empty() ? 0.0 : total / static_cast<double>(onsets.size()), blockSize);
        handler.stopSong();
    }
    devices.closeAudioDevice();
}

BENCHMARK(MetronomeClickToBeatDistance)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
