// How fast host events reach the app library, and what one exported command costs its caller.
//
// Messages: a loader thread posts "addMidiData" messages through the host's event sender; the
// app library's port delivers them on the message thread to its dispatcher, which routes them to
// a song holder. Goal: at least 200,000 messages per second.
// Command: one exported command call (playNote) after set-up, as the app library makes it.
// Goal: at most 5 microseconds.
// The goals are printed beside the figures after the run (goals.h).

#include "Interop/HostStartup.h"
#include "Interop/KelvantoInteropSender.h"
#include "Interop/ScriptApiBinding.h"
#include "runtime/HostExports.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "services/native_messaging.h"

#include "goals.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace {

using kelvanto::bench::Bound;
using kelvanto::bench::Goal;
const Goal messageRateGoal{"messages from the loader thread to the dispatcher", Bound::atLeast, 200000.0, "per second"};
const Goal commandCallGoal{"one exported command call", Bound::atMost, 5.0, "microseconds"};
[[maybe_unused]] const bool goalsDeclared = (kelvanto::bench::goals().declare({messageRateGoal, commandCallGoal}), true);

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct CountingHighway final : kelvanto::NoteHighwayModelMessages {
    int64_t added = 0;
    void startSendingMidi() override {}
    void addMidiData(const kelvanto::PortPayload&) override { ++added; }
    void sentAllMidi() override {}
    void startSendingTimeSignatures() override {}
    void addTimeSignature(const kelvanto::PortPayload&) override {}
    void notifyObservers() override {}
    void sendBpmTempo(double) override {}
    void resetNotes(double) override {}
};

void pumpUntil(const std::function<bool()>& done)
{
    while (!done())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

void BM_MessagesFromLoaderThreadToDispatcher(benchmark::State& state)
{
    const int64_t messagesPerRun = state.range(0);
    CountingHighway highway;
    kelvanto::HostMessageReferences references;
    references.noteHighwayModel = &highway;
    kelvanto::runtime::ReceivePort port(
        [&](const kelvanto::runtime::PortMessage& m) { kelvanto::routeNativeMessage(m, references, nullptr); });
    ScriptApiBinding::initialize(KelvantoScriptApiGetData());
    ScriptApiBinding::setMessagePort(port.number());
    KelvantoInteropSender sender;

    double seconds = 0.0;
    int64_t delivered = 0;
    for (auto _ : state) {
        const int64_t target = highway.added + messagesPerRun;
        const auto start = std::chrono::steady_clock::now();
        std::thread loader([&] {
            for (int64_t i = 0; i < messagesPerRun; ++i)
                sender.addMidiData(static_cast<int>(i), 0.5 * i, 0.1, 38, 90);
        });
        pumpUntil([&] { return highway.added >= target; });
        seconds += secondsSince(start);
        delivered += messagesPerRun;
        loader.join();
    }
    state.SetItemsProcessed(state.iterations() * messagesPerRun);
    // Counted only once every message has reached the holder.
    if (seconds > 0.0 && highway.added == delivered)
        kelvanto::bench::goals().measured(messageRateGoal, static_cast<double>(delivered) / seconds);
    ScriptApiBinding::resetForTesting();
}
BENCHMARK(BM_MessagesFromLoaderThreadToDispatcher)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

class IdleEngine final : public EngineCommands {
public:
    void stopRequestingDevices() override {}
    void requestSensors() override {}
    void performHandshake() override {}
    void setupDrumKit(const juce::String&) override {}
    void setupDrumKit(const juce::String&, const juce::String&) override {}
    void setReverbDryWet(float) override {}
    void loadMidiFile(juce::MemoryBlock) override {}
    void loadMusicFiles(juce::MemoryBlock, juce::MemoryBlock) override {}
    void playSong() override {}
    void pauseSong() override {}
    void stopSong() override {}
    void warmup() override {}
    void endWarmup() override {}
    void sendAssignmentStarted(int) override {}
    void sendAssignmentStopped() override {}
    void sendDrumKitAssignment(const juce::String&) override {}
    void setSongPosition(double) override {}
    void setSongSection(double, double) override {}
    void setVolume(int, double) override {}
    void setPlaybackSpeed(double) override {}
    void setSensorPlacement(bool, const juce::String&) override {}
    void prepareRecording() override {}
    void startRecording() override {}
    void stopRecording() override {}
    void playNote(int) override { ++played; }
    void loadInstruments(const juce::String&) override {}
    bool bluetoothPermissionsGranted() override { return true; }
    bool requestAndroidPermissions() override { return true; }
    int64_t played = 0;
};

void BM_ExportedCommandCall(benchmark::State& state)
{
    IdleEngine* engine = nullptr;
    HostStartup::setEngineFactoryForTesting([&] {
        auto made = std::make_unique<IdleEngine>();
        engine = made.get();
        return made;
    });
    SetScriptApiMessagePort(-1);
    pumpUntil([] { return HostStartup::engineIfSetUp() != nullptr; });

    constexpr int callsPerBatch = 1000;
    int64_t calls = 0;
    double callSeconds = 0.0;
    auto batchStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        playNote(38);
        if (++calls % callsPerBatch == 0) {
            // Run the queued commands outside the measured time, so the queue stays short.
            callSeconds += secondsSince(batchStart);
            state.PauseTiming();
            pumpUntil([&] { return engine->played == calls; });
            state.ResumeTiming();
            batchStart = std::chrono::steady_clock::now();
        }
    }
    callSeconds += secondsSince(batchStart);
    pumpUntil([&] { return engine->played == calls; });
    // Counted only once every call has reached the engine.
    if (calls > 0)
        kelvanto::bench::goals().measured(commandCallGoal, callSeconds / static_cast<double>(calls) * 1e6);
    HostStartup::resetForTesting();
}
BENCHMARK(BM_ExportedCommandCall);

}  // namespace
