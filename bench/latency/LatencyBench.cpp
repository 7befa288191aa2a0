// latency_bench: how long a stroke takes to be heard. The program's own engine runs on the
// headless JACK device at 44.1 kHz and 48 kHz with 128- and 256-frame blocks; a simulated sensor
// sends a note-on into the program's MIDI input over the virtual MIDI backend, as a sensor does,
// and a listener on the same JACK server notes the moment the first sample of the snare it plays
// is output. Each stroke's latency, from the note-on leaving the sensor to that sample, is given
// in milliseconds and in blocks (median, p99, worst), quiet and with four busy threads, with the
// strokes lost (never heard) and the dropouts (JACK xruns) counted, beside the goals: p99 within
// one block plus 1 ms, no stroke lost, and no dropout with 128-frame blocks.
#include "Communication/SensorProtocolSettings.h"
#include "Interop/HostStartup.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "support/jack_dummy_server.h"
#include "support/jack_onset_ear.h"
#include "support/message_pump.h"
#include "support/simulated_sensor.h"
#include "support/ends_engine.h"
#include "background_load.h"
#include "percentile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" {
intptr_t InitializeScriptApi(void*);
void SetScriptApiMessagePort(int64_t);
void loadInstruments(const char*);
void setReverbDryWet(double);
}

namespace {

using namespace kelvanto;
using bench::percentile;
using testing::monotonicMilliseconds;

constexpr int snare = 38;
constexpr int strokesPerRun = 60;
// Strokes this far apart (plus a random part of a block, so that they fall anywhere in it): the
// snare has died away below the listener's threshold before the next.
constexpr double strokeSpacingMs = 500.0;
// The first output sample at or above this level is taken as the sound's first. The snare's own
// attack reaches it some 1.5 ms into the sample, which the figures include; a lower level would
// hear the snare's tail rise again before the next stroke.
constexpr float soundThreshold = 0.01f;
// A sound's own tail is not heard as a new sound within this.
constexpr double refractorySeconds = 0.3;
// A sound heard later than this after its stroke is another's; the stroke counts as lost.
constexpr double longestLatencyMs = 100.0;
constexpr unsigned loadThreads = 4;
constexpr double goalMarginMs = 1.0;

// The app library's port: the engine's messages arrive here and are kept.
struct AppPort {
    std::vector<runtime::PortMessage> received;
    runtime::ReceivePort port{[this](const runtime::PortMessage& m) { received.push_back(m); }};

    bool kitLoaded() const
    {
        for (const auto& message : received)
            if (message.size() > 1 && std::get<std::string>(message[0]) == "handleDrumkitLoaded" && std::get<double>(message[1]) == 1.0)
                return true;
        return false;
    }
    size_t strokesReported() const
    {
        return static_cast<size_t>(std::count_if(received.begin(), received.end(), [](const auto& message) {
            return !message.empty() && std::get<std::string>(message[0]) == "handleNoteOn";
        }));
    }
};

struct RunFigures {
    std::vector<double> latencies;  // ms, of the strokes heard
    int lost = 0;
    int dropouts = 0;
    int sounds = 0;  // sounds the listener heard start: one a stroke, unless a tail rose again
};

// Strikes the snare `strokesPerRun` times on the sensor, each on a thread of its own timing as a
// MIDI input would, and pairs every stroke with the first sound heard after it.
RunFigures strikeAndListen(testing::SimulatedSensor& sensor, double blockMs)
{
    testing::JackOnsetEar ear(soundThreshold, refractorySeconds);
    RunFigures figures;
    if (const auto error = ear.start("latency-ear"); !error.empty()) {
        std::printf("  cannot listen: %s\n", error.c_str());
        figures.lost = strokesPerRun;
        return figures;
    }
    std::vector<double> struckAt;
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> withinBlock(0.0, blockMs);
    std::thread striker([&] {
        double next = monotonicMilliseconds() + 200.0;
        for (int i = 0; i < strokesPerRun; ++i) {
            while (monotonicMilliseconds() < next - 1.0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            while (monotonicMilliseconds() < next) {
            }
            struckAt.push_back(monotonicMilliseconds());
            sensor.strike(snare, 110);
            next += strokeSpacingMs + withinBlock(random);
        }
    });
    // The message thread runs on meanwhile, as in the program.
    testing::pumpMessagesFor(static_cast<int>(200 + strokesPerRun * (strokeSpacingMs + blockMs) + 300));
    striker.join();
    ear.stop();

    std::vector<double> onsets;
    for (int i = 0; i < ear.onsetsHeard(); ++i)
        onsets.push_back(ear.onsetAt(i));
    for (double at : struckAt) {
        const auto heard = std::lower_bound(onsets.begin(), onsets.end(), at);
        if (heard == onsets.end() || *heard - at > longestLatencyMs)
            ++figures.lost;
        else
            figures.latencies.push_back(*heard - at);
    }
    figures.dropouts = ear.dropouts();
    figures.sounds = ear.onsetsHeard();
    return figures;
}

void StrokeToSound(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const double blockMs = 1000.0 * block / rate;
    testing::JackDummyServer server({rate, block});
    if (!server.start()) {
        state.SkipWithError(server.getError().toRawUTF8());
        return;
    }

    // The program's engine, started afresh on this server, with the app library's port. The
    // MIDI device handler lives as long as the process, and with it its virtual MIDI backend and
    // the simulated sensor on it (left to the process's end, as the handler is).
    static const auto backend = [] {
        auto made = std::make_shared<VirtualMidiBackend>();
        MidiDeviceHandler::setInstanceBackend(made);
        return made;
    }();
    static testing::SimulatedSensor& sensor = [] () -> testing::SimulatedSensor& {
        testing::SimulatedSensor::Identity identity;
        identity.helloConstant = SensorProtocolSettings::handshakeConstant();
        return *new testing::SimulatedSensor(*backend, "ZQ1 Right", identity);
    }();
    AppPort app;
    const testing::EndsEngine endsEngine;
    static const bool scriptApiReady = InitializeScriptApi(const_cast<KelvantoScriptApiData*>(KelvantoScriptApiGetData())) == 0;
    if (!scriptApiReady) {
        state.SkipWithError("the script API did not initialise");
        return;
    }
    HostStartup::resetForTesting();
    SetScriptApiMessagePort(app.port.number());
    if (!testing::pumpMessagesUntil([] { return HostStartup::engineIfSetUp() != nullptr; }, 10000)) {
        state.SkipWithError("the engine did not start");
        return;
    }
    setReverbDryWet(0.0);
    loadInstruments(strdup(R"([{"id":"1","velocity_min":1,"velocity_max":127,"sound_file":"SampleLibraries_Standard_Snare_Snare_16_hard_flac","library_id":2,"midi_note":38}])"));
    if (!testing::pumpMessagesUntil([&] { return app.kitLoaded(); }, 15000)) {
        state.SkipWithError("the snare did not load");
        return;
    }
    // Strike until a stroke reaches the app: the sensor has then finished its handshake.
    const bool sensorReady = testing::pumpMessagesUntil([&] {
        sensor.strike(snare, 110);
        return testing::pumpMessagesUntil([&] { return app.strokesReported() > 0; }, 300);
    }, 15000);
    if (!sensorReady) {
        state.SkipWithError("no stroke of the simulated sensor reached the engine");
        return;
    }
    testing::pumpMessagesFor(500);

    RunFigures quiet, loaded;
    for (auto _ : state) {
        quiet = strikeAndListen(sensor, blockMs);
        const bench::BackgroundLoad load(loadThreads);
        loaded = strikeAndListen(sensor, blockMs);
    }

    const double goalMs = blockMs + goalMarginMs;
    std::printf("\nlatency, %d Hz, %d-frame blocks (%.3f ms a block): note-on from the sensor to the first sample of its snare\n", rate,
                block, blockMs);
    std::printf("  %-18s %9s %9s %9s   %8s %8s %8s   %6s %5s %5s %8s\n", "", "median", "p99", "worst", "median", "p99", "worst", "sounds",
                "lost", "drops", "goals");
    std::printf("  %-18s %9s %9s %9s   %8s %8s %8s\n", "", "ms", "ms", "ms", "blocks", "blocks", "blocks");
    bool allMet = true;
    for (const auto& [name, figures] : {std::pair{"quiet", &quiet}, std::pair{"four busy threads", &loaded}}) {
        const double median = percentile(figures->latencies, 0.5);
        const double p99 = percentile(figures->latencies, 0.99);
        const double worst = figures->latencies.empty() ? std::nan("") : *std::max_element(figures->latencies.begin(), figures->latencies.end());
        const bool dropoutsMet = block > 128 || figures->dropouts == 0;
        const bool met = !figures->latencies.empty() && p99 <= goalMs && figures->lost == 0 && dropoutsMet;
        allMet = allMet && met;
        std::printf("  %-18s %9.3f %9.3f %9.3f   %8.2f %8.2f %8.2f   %6d %5d %5d %8s\n", name, median, p99, worst, median / blockMs,
                    p99 / blockMs, worst / blockMs, figures->sounds, figures->lost, figures->dropouts, met ? "met" : "NOT MET");
        const std::string prefix = std::string(name == std::string("quiet") ? "" : "loaded_");
        state.counters[prefix + "median_ms"] = median;
        state.counters[prefix + "p99_ms"] = p99;
        state.counters[prefix + "worst_ms"] = worst;
        state.counters[prefix + "lost"] = figures->lost;
        state.counters[prefix + "dropouts"] = figures->dropouts;
    }
    std::printf("  goals: p99 <= one block + %.0f ms (%.3f ms); no stroke lost of %d;%s -> %s\n\n", goalMarginMs, goalMs, strokesPerRun,
                block <= 128 ? " no dropout with 128-frame blocks;" : "", allMet ? "met" : "NOT MET");
    state.counters["goals_met"] = allMet ? 1.0 : 0.0;
}

BENCHMARK(StrokeToSound)
    ->ArgNames({"rate", "block"})
    ->Args({44100, 128})
    ->Args({44100, 256})
    ->Args({48000, 128})
    ->Args({48000, 256})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
