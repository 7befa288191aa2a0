// Plays 60 s of a song with its metronome through the headless JACK device (44100 Hz, blocks of
// 256 frames) and the drum sampler with the embedded clicks, and measures, in samples of the
// output, how far each click's onset in the sampler's output lands from its beat in the track.
// The goal is a distance of at most 2 samples.
// With METRONOME_BENCH_DETAILS set, it also prints each click's distance (negative: before its
// beat).
#include "Music/MusicHandler.h"
#include "Synth/KelvantoSynth.h"
#include "music/ClickOnsetProbe.h"
#include "music/SongFixtures.h"
#include "support/JackDummyServer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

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
constexpr double goalSamples = 2.0;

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
        KelvantoSynth sampler;
        sampler.initialize();
        if (!kelvanto::testing::ClickOnsetProbe::loadClicks(sampler)) {
            state.SkipWithError("the embedded clicks did not load");
            break;
        }
        MusicHandler handler;
        handler.addMetronomeListener(&sampler);
        handler.setBpm(bpm);
        handler.loadMusicFiles(nullptr, 0, song.getData(), static_cast<int>(song.getSize()));
        while (handler.getAudioCallbacks().isEmpty())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

        kelvanto::testing::ClickOnsetProbe probe(sampler, [&handler] { return handler.getSongPosition(); });
        kelvanto::testing::playSongThroughProbe(devices, handler, probe, [] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(playMilliseconds);
        });

        const auto distances = probe.distancesToBeats(60.0 / bpm, sampleRate);
        if (std::getenv("METRONOME_BENCH_DETAILS") != nullptr) {
            for (const double distance : distances.perClick)
                std::printf("%.0f ", distance);
            std::printf("\n");
        }
        const double expectedClicks = playMilliseconds / 1000.0 * bpm / 60.0;
        state.counters["largest_distance_samples"] = distances.largest;
        state.counters["mean_distance_samples"] = distances.mean;
        state.counters["clicks"] = static_cast<double>(distances.perClick.size());
        state.counters["beats"] = expectedClicks;
        std::printf("metronome: %zu clicks over %d s; largest click-to-beat distance %.1f samples, mean %.2f "
                    "(goal: at most %.0f): %s\n",
                    distances.perClick.size(), playMilliseconds / 1000, distances.largest, distances.mean, goalSamples,
                    distances.largest <= goalSamples && !distances.perClick.empty() ? "met" : "NOT met");
        handler.stopSong();
    }
    devices.closeAudioDevice();
}

BENCHMARK(MetronomeClickToBeatDistance)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
