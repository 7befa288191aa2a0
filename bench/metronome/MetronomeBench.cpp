// Plays 60 s of a song with its metronome through the headless JACK device (44100 Hz, blocks of
// 256 frames) and the drum sampler with the embedded clicks, and measures, in samples of the
// output, how far each click's onset in the sampler's output lands from its beat in the track,
// and whether every beat played was heard as exactly one click. Goals, printed beside the figures
// after the run (goals.h): a distance of at most 2 samples, no beat without its click and no
// click beyond one per beat.
// With METRONOME_BENCH_DETAILS set, it also prints each click's distance (negative: before its
// beat).
#include "Music/MusicHandler.h"
#include "Synth/KelvantoSynth.h"
#include "music/click_onset_probe.h"
#include "music/song_fixtures.h"
#include "support/jack_dummy_server.h"

#include "goals.h"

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

using kelvanto::bench::Bound;
using kelvanto::bench::Goal;
const Goal distanceGoal{"largest click-to-beat distance", Bound::atMost, 2.0, "samples"};
const Goal missingGoal{"beats played without their click", Bound::atMost, 0.0, ""};
const Goal extraGoal{"clicks beyond one per beat", Bound::atMost, 0.0, ""};
[[maybe_unused]] const bool goalsDeclared = (kelvanto::bench::goals().declare({distanceGoal, missingGoal, extraGoal}), true);

void MetronomeClickToBeatDistance(benchmark::State& state)
{
    kelvanto::testing::JackDummyServer server({static_cast<int>(sampleRate), blockSize});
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
        kelvanto::testing::playSongThroughProbe(
            devices, handler, probe, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(playMilliseconds); });

        const auto distances = probe.distancesToBeats(60.0 / bpm, sampleRate);
        const auto beats = probe.countBeats(60.0 / bpm, sampleRate);
        if (std::getenv("METRONOME_BENCH_DETAILS") != nullptr) {
            for (const double distance : distances.perClick)
                std::printf("%.0f ", distance);
            std::printf("\n");
        }
        if (!beats.missingBeats.empty()) {
            std::printf("beats without their click:");
            for (const int beat : beats.missingBeats)
                std::printf(" %d", beat);
            std::printf("\n");
        }
        state.counters["largest_distance_samples"] = distances.largest;
        state.counters["mean_distance_samples"] = distances.mean;
        state.counters["beats"] = beats.beats;
        state.counters["clicks"] = beats.clicks;
        state.counters["missing"] = beats.missing;
        state.counters["extra"] = beats.extra;
        std::printf("metronome: %d beats played over %d s, %d clicks heard on them (%d beats without a click, %d "
                    "clicks beyond one per beat); largest click-to-beat distance %.1f samples, mean %.2f\n",
                    beats.beats, playMilliseconds / 1000, beats.clicks, beats.missing, beats.extra, distances.largest,
                    distances.mean);
        // A run that heard no beat measured nothing.
        if (beats.beats > 0 && !distances.perClick.empty()) {
            auto& goals = kelvanto::bench::goals();
            goals.measured(distanceGoal, distances.largest);
            goals.measured(missingGoal, beats.missing);
            goals.measured(extraGoal, beats.extra);
        }
        handler.stopSong();
    }
    devices.closeAudioDevice();
}

BENCHMARK(MetronomeClickToBeatDistance)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
