// latency_bench: how long a stroke takes to be heard. The program's own engine runs on the
// headless JACK device at 44.1 kHz and 48 kHz with 128- and 256-frame blocks; a simulated sensor
// sends a note-on into the program's MIDI input over the virtual MIDI backend, as a sensor does,
// and a listener on the same JACK server records what the engine plays. Each stroke's latency runs
// from the note-on leaving the sensor to the first sample of the snare it plays, found by matching
// the snare's opening (as the sampler renders it at the output rate) against the recording; it is
// given in milliseconds and in blocks (median, p99, worst), quiet and with four busy threads,
// beside the goals: p99 within one block plus 1 ms, no stroke lost, and no dropout with 128-frame
// blocks. Where the time goes is printed stage by stage: sensor to the engine's MIDI input, MIDI
// input to the sound's first sample (and in which block it lands), and how much later the sound
// reaches a fixed level (what a level detector adds), with the length of JACK's cycles and how late
// each reached the listener. Dropouts are printed with the JACK server's own account of each (the
// client that had not finished its cycle and its state then, or its driver waking late), beside
// the CPU time the sampler itself takes per block. LATENCY_BENCH_REALTIME=1 runs the JACK server
// with real-time scheduling; LATENCY_BENCH_DETAILS=1 prints every stroke with its cycles.
#include "Communication/SensorProtocolSettings.h"
#include "Interop/HostStartup.h"
#include "JuceLibraryCode/BinaryData.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "Synth/KelvantoSamplerSound.h"
#include "Synth/KelvantoSynth.h"
#include "runtime/HostExports.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "support/jack_dummy_server.h"
#include "support/jack_onset_ear.h"
#include "support/message_pump.h"
#include "support/simulated_sensor.h"
#include "support/ends_engine.h"
#include "background_load.h"
#include "goals.h"
#include "percentile.h"

#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace kelvanto;
using bench::Bound;
using bench::Goal;
using bench::percentile;
using bench::worst;
using testing::monotonicMilliseconds;

constexpr int snare = 38;
constexpr const char* snareResource = "SampleLibraries_Standard_Snare_Snare_16_hard_flac";
constexpr int strokesPerRun = 60;
// Strokes this far apart (plus a random part of a block, so that they fall anywhere in it): the
// snare has died away below the listener's threshold before the next.
constexpr double strokeSpacingMs = 500.0;
constexpr double leadInMs = 200.0;
constexpr double tailOutMs = 300.0;
// The first output sample at or above this level shows that a sound is there; the sound's first
// sample lies before it (the snare's attack reaches this level some 1.5 ms into the sample). A
// lower level would hear the snare's tail rise again before the next stroke.
constexpr float soundThreshold = 0.01f;
// A sound's own tail is not heard as a new sound within this.
constexpr double refractorySeconds = 0.3;
// A sound heard later than this after its stroke is another's; the stroke counts as lost.
constexpr double longestLatencyMs = 100.0;
// The stretch of the snare's opening matched against the recording, and how far before the level
// crossing its first sample is looked for.
constexpr double openingMs = 5.0;
// A run of this many exactly silent frames before a sound is where the output left silence.
constexpr int silentRunFrames = 16;
constexpr unsigned loadThreads = 4;
constexpr double goalMarginMs = 1.0;

struct Configuration {
    int rate;
    int block;
    double blockMs() const { return 1000.0 * block / rate; }
    std::string name() const { return std::to_string(rate) + " Hz, " + std::to_string(block) + "-frame blocks"; }
};
constexpr Configuration configurations[] = {{44100, 128}, {44100, 256}, {48000, 128}, {48000, 256}};

// The goals of one configuration.
struct ConfigurationGoals {
    Goal quietP99, loadedP99, lost, dropouts;
    bool checksDropouts;
};

ConfigurationGoals goalsOf(const Configuration& configuration)
{
    const double limit = configuration.blockMs() + goalMarginMs;
    const auto name = configuration.name();
    return {{"p99 stroke to sound, " + name + ", quiet", Bound::atMost, limit, "ms"},
            {"p99 stroke to sound, " + name + ", four busy threads", Bound::atMost, limit, "ms"},
            {"strokes lost, " + name, Bound::atMost, 0.0, ""},
            {"dropouts, " + name, Bound::atMost, 0.0, ""},
            configuration.block <= 128};
}

[[maybe_unused]] const bool goalsDeclared = [] {
    std::vector<Goal> all;
    for (const auto& configuration : configurations) {
        const auto goals = goalsOf(configuration);
        all.insert(all.end(), {goals.quietP99, goals.loadedP99, goals.lost});
        if (goals.checksDropouts)
            all.push_back(goals.dropouts);
    }
    bench::goals().declare(all);
    return true;
}();

// The app library's port: the engine's messages arrive here and are kept.
struct AppPort {
    std::vector<runtime::PortMessage> received;
    runtime::ReceivePort port{[this](const runtime::PortMessage& m) { received.push_back(m); }};

    bool kitLoaded() const
    {
        for (const auto& message : received)
            if (message.size() > 1 && std::get<std::string>(message[0]) == "handleDrumkitLoaded" &&
                std::get<double>(message[1]) == 1.0)
                return true;
        return false;
    }
    static bool isStroke(const runtime::PortMessage& message)
    {
        return !message.empty() && std::get<std::string>(message[0]) == "handleNoteOn";
    }
    size_t strokesReported() const { return static_cast<size_t>(std::count_if(received.begin(), received.end(), isStroke)); }
    // When the engine's MIDI input received each stroke reported from message `from` on
    // (monotonic ms, the stroke message's last value), in order.
    std::vector<double> strokesReceivedAt(size_t from) const
    {
        std::vector<double> times;
        for (size_t i = from; i < received.size(); ++i)
            if (isStroke(received[i]) && received[i].size() >= 7)
                times.push_back(std::get<double>(received[i][6]));
        std::sort(times.begin(), times.end());
        return times;
    }
};

// The decoded snare as the sample loader makes it.
KelvantoSamplerSound* makeSnare()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(snareResource, size);
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        data == nullptr ? nullptr
                        : flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
    return reader == nullptr ? nullptr : new KelvantoSamplerSound(snareResource, *reader, snare, 1, 127, 10.0, snareResource);
}

// What the sampler's own work costs the audio thread: CPU time of each block rendered while the
// snare is struck every half second, on a sampler of its own (made and gone before the engine
// starts, since the process has one sampler at a time). Microseconds per block.
std::vector<double> samplerCostPerBlockUs(const Configuration& configuration)
{
    std::vector<double> costs;
    if (KelvantoSynth::getInstance() != nullptr)
        return costs;
    KelvantoSynth synth;
    synth.initialize();
    synth.prepareToPlay(configuration.rate);
    synth.handleSamplerSoundLoaded(makeSnare());
    juce::AudioBuffer<float> buffer(2, configuration.block);
    juce::MidiBuffer midi;
    const int blocksPerStroke = static_cast<int>(strokeSpacingMs / configuration.blockMs());
    const auto threadCpuUs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    };
    for (int i = 0; i < strokesPerRun * blocksPerStroke; ++i) {
        midi.clear();
        if (i % blocksPerStroke == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, snare, static_cast<juce::uint8>(110)), configuration.block / 2);
        const double before = threadCpuUs();
        synth.processBlock(buffer, midi);
        costs.push_back(threadCpuUs() - before);
    }
    synth.shutdown();
    return costs;
}

// The snare's opening as the sampler plays it at `outputRate` (its copy for that rate, when the
// sample was recorded at another), both sides summed as the listener hears the two ports.
// Velocity and gain only scale it, which the match ignores.
std::vector<float> snareOpening(double outputRate, int frames, int& leadingSilentFrames)
{
    std::vector<float> opening;
    leadingSilentFrames = 0;
    const KelvantoSamplerSound::Ptr sound(makeSnare());
    if (sound == nullptr)
        return opening;
    const auto copy = sound->makeRateCopy(outputRate);
    const SampleFrames& played = copy != nullptr ? copy->data : sound->getFrames();
    for (int i = 0; i < std::min(frames, played.getNumSamples()); ++i)
        opening.push_back(played.sampleAt(0, i) + played.sampleAt(1, i));
    while (leadingSilentFrames < static_cast<int>(opening.size()) && opening[static_cast<size_t>(leadingSilentFrames)] == 0.0f)
        ++leadingSilentFrames;
    return opening;
}

// The listener's recording, read by time: which block was played at a moment, and when a frame was.
class Recording {
public:
    explicit Recording(const testing::JackOnsetEar& ear)
        : ear_(ear),
          blocks_(ear.recordedBlocks())
    {
    }

    int blocks() const { return blocks_; }
    long long frames() const
    {
        if (blocks_ == 0)
            return 0;
        const auto& last = ear_.recordedBlock(blocks_ - 1);
        return last.firstFrame + last.frames;
    }
    float at(long long frame) const { return ear_.recording()[frame]; }
    const testing::JackOnsetEar::HeardBlock& block(int index) const { return ear_.recordedBlock(index); }

    // The block being played at `ms`; -1 before the first.
    int blockAt(double ms) const
    {
        return lastBlockWhere([ms](const testing::JackOnsetEar::HeardBlock& heard) { return heard.playedAt <= ms; });
    }
    int blockOfFrame(long long frame) const
    {
        return lastBlockWhere([frame](const testing::JackOnsetEar::HeardBlock& heard) { return heard.firstFrame <= frame; });
    }
    // The frame played at `ms`, within the recording.
    long long frameAt(double ms) const
    {
        const int index = blockAt(ms);
        if (index < 0)
            return 0;
        const auto& heard = ear_.recordedBlock(index);
        const auto offset = static_cast<long long>(std::floor((ms - heard.playedAt) * ear_.sampleRate() / 1000.0));
        return std::min(heard.firstFrame + std::clamp(offset, 0LL, static_cast<long long>(heard.frames)), frames());
    }
    double timeOfFrame(long long frame) const
    {
        const auto& heard = ear_.recordedBlock(blockOfFrame(frame));
        return heard.playedAt + 1000.0 * static_cast<double>(frame - heard.firstFrame) / ear_.sampleRate();
    }

private:
    // The last block that `startedBy` holds for, which holds for every block before it; -1 when none.
    template <typename StartedBy> int lastBlockWhere(StartedBy startedBy) const
    {
        int low = 0, high = blocks_;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (startedBy(ear_.recordedBlock(middle)))
                low = middle + 1;
            else
                high = middle;
        }
        return low - 1;
    }

    const testing::JackOnsetEar& ear_;
    int blocks_;
};

// One stroke, from the sensor to its sound.
struct Stroke {
    double struckAt = 0.0;  // the sensor sent the note-on (monotonic ms)
    double receivedAt = 0.0;  // the engine's MIDI input received it; NaN when never reported
    double soundAt = 0.0;  // the snare's first sample was played
    double levelAt = 0.0;  // the first sample at the threshold level was played
    double match = 0.0;  // how well the snare's opening matched there (1 = exactly)
    int blocksAfterReceipt = 0;  // blocks between the one playing at receipt and the one it starts in
    bool silenceAgrees = false;  // the output left silence at that first sample too
};

struct RunFigures {
    std::vector<Stroke> strokes;  // those heard
    int lost = 0;
    int dropouts = 0;
    int sounds = 0;  // sounds the listener heard start: one a stroke, unless a tail rose again
    std::vector<double> reachedEarMs;  // per cycle: how long after its start the listener's callback ran
    std::vector<double> cycleMs;  // per cycle: the time from the previous cycle's start
    std::map<std::string, int> lateClients;  // the JACK server's account of its xruns: client (state) -> count
};

// Finds the stroke's sound in the recording: the first sample at the threshold level within
// `longestLatencyMs` after the stroke, then, before it, the place where the snare's opening matches
// best (normalised cross-correlation).
bool findSound(const Recording& recording, const std::vector<float>& opening, int leadingSilentFrames, Stroke& stroke)
{
    const long long first = recording.frameAt(stroke.struckAt);
    const long long last = recording.frameAt(stroke.struckAt + longestLatencyMs);
    long long crossing = first;
    while (crossing < last && std::abs(recording.at(crossing)) < soundThreshold)
        ++crossing;
    if (crossing >= last)
        return false;

    const auto length = static_cast<long long>(opening.size());
    double openingEnergy = 0.0;
    for (float value : opening)
        openingEnergy += static_cast<double>(value) * value;
    long long best = crossing;
    double bestMatch = -1.0;
    for (long long start = std::max(first, crossing - length); start <= crossing && start + length <= recording.frames();
         ++start) {
        double product = 0.0, energy = 0.0;
        for (long long i = 0; i < length; ++i) {
            const double heard = recording.at(start + i);
            product += heard * opening[static_cast<size_t>(i)];
            energy += heard * heard;
        }
        const double match = energy > 0.0 && openingEnergy > 0.0 ? product / std::sqrt(energy * openingEnergy) : 0.0;
        if (match > bestMatch) {
            bestMatch = match;
            best = start;
        }
    }

    // Where the output left silence: the first frame after the last run of exact zeros.
    long long leftSilence = -1;
    for (long long frame = crossing - 1, zeros = 0; frame >= first; --frame) {
        zeros = recording.at(frame) == 0.0f ? zeros + 1 : 0;
        if (zeros == silentRunFrames) {
            leftSilence = frame + silentRunFrames;
            break;
        }
    }

    stroke.levelAt = recording.timeOfFrame(crossing);
    stroke.soundAt = recording.timeOfFrame(best);
    stroke.match = bestMatch;
    stroke.silenceAgrees = leftSilence >= 0 && std::llabs(leftSilence - (best + leadingSilentFrames)) <= 1;
    if (!std::isnan(stroke.receivedAt))
        stroke.blocksAfterReceipt = recording.blockOfFrame(best) - recording.blockAt(stroke.receivedAt);
    return true;
}

// The JACK server's complaints about its cycles, from line `fromLine` of its log on: the clients
// that had not finished a cycle when the next began, by their state then ("Triggered": woken but
// not yet run; "Running": still in its callback), and the cycles its own driver began late.
// Returns the log's line count.
int readLateClients(const juce::File& log, int fromLine, std::map<std::string, int>& lateClients)
{
    juce::StringArray lines;
    lines.addLines(log.loadFileAsString());
    for (int i = fromLine; i < lines.size(); ++i) {
        const auto& line = lines[i];
        if (line.contains("was not finished")) {
            const auto client =
                line.fromFirstOccurrenceOf("client = ", false, false).upToFirstOccurrenceOf(" was not", false, false);
            const auto state = line.fromFirstOccurrenceOf("state = ", false, false).trim();
            ++lateClients[(client + " (" + state + ")").toStdString()];
        } else if (line.contains("finished after current callback")) {
            const auto client =
                line.fromFirstOccurrenceOf("client ", false, false).upToFirstOccurrenceOf(" finished", false, false);
            ++lateClients[(client + " (finished after the next cycle began)").toStdString()];
        } else if (line.contains("JackTimedDriver::Process XRun")) {
            ++lateClients["the server's driver (woke late)"];
        }
    }
    return lines.size();
}

// Every stroke with the cycles around it (LATENCY_BENCH_DETAILS=1): when the engine received it
// and in which cycle, where its sound starts and in which cycle, how long those cycles lasted and
// how late each reached the listener (ms).
void printStrokeDetails(const Recording& recording, const RunFigures& figures)
{
    const auto startOf = [&](int index) { return recording.block(index).playedAt; };
    const auto lengthOf = [&](int index) {
        return index + 1 < recording.blocks() ? startOf(index + 1) - startOf(index) : std::nan("");
    };
    for (const auto& stroke : figures.strokes) {
        const int received = recording.blockAt(stroke.receivedAt);
        const int sound = recording.blockAt(stroke.soundAt);
        std::printf("    stroke: sensor to input %.3f, stroke to sound %.3f", stroke.receivedAt - stroke.struckAt,
                    stroke.soundAt - stroke.struckAt);
        if (received >= 0)
            std::printf("; received %.3f into a cycle of %.3f (listener %.3f late)", stroke.receivedAt - startOf(received),
                        lengthOf(received), recording.block(received).reachedEarMs);
        if (sound >= 0)
            std::printf("; sounds %.3f into cycle %+d, of %.3f (listener %.3f late)", stroke.soundAt - startOf(sound),
                        received >= 0 ? sound - received : 0, lengthOf(sound), recording.block(sound).reachedEarMs);
        std::printf("; match %.4f\n", stroke.match);
    }
}

// Strikes the snare `strokesPerRun` times on the sensor, each on a thread of its own timing as a
// MIDI input would, records what the engine plays, and finds every stroke's sound in it.
RunFigures strikeAndListen(testing::SimulatedSensor& sensor, AppPort& app, const juce::File& serverLog,
                           const Configuration& configuration)
{
    const double blockMs = configuration.blockMs();
    const double runMs = leadInMs + strokesPerRun * (strokeSpacingMs + blockMs) + tailOutMs;
    testing::JackOnsetEar ear(soundThreshold, refractorySeconds);
    ear.keepRecording(runMs / 1000.0 + 2.0);
    RunFigures figures;
    const int logLinesBefore = readLateClients(serverLog, 0, figures.lateClients);
    figures.lateClients.clear();
    if (const auto error = ear.start("latency-ear"); !error.empty()) {
        std::printf("  cannot listen: %s\n", error.c_str());
        figures.lost = strokesPerRun;
        return figures;
    }
    const size_t messagesBefore = app.received.size();
    std::vector<double> struckAt;
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> withinBlock(0.0, blockMs);
    std::thread striker([&] {
        double next = monotonicMilliseconds() + leadInMs;
        for (int i = 0; i < strokesPerRun; ++i) {
            while (monotonicMilliseconds() < next - 1.0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            while (monotonicMilliseconds() < next) {}
            struckAt.push_back(monotonicMilliseconds());
            sensor.strike(snare, 110);
            next += strokeSpacingMs + withinBlock(random);
        }
    });
    // The message thread runs on meanwhile, as in the program.
    testing::pumpMessagesFor(static_cast<int>(runMs));
    striker.join();
    ear.stop();
    readLateClients(serverLog, logLinesBefore, figures.lateClients);

    int leadingSilentFrames = 0;
    const auto opening =
        snareOpening(ear.sampleRate(), static_cast<int>(openingMs * ear.sampleRate() / 1000.0), leadingSilentFrames);
    const Recording recording(ear);
    const auto received = app.strokesReceivedAt(messagesBefore);
    for (double at : struckAt) {
        Stroke stroke;
        stroke.struckAt = at;
        const auto receipt = std::lower_bound(received.begin(), received.end(), at);
        stroke.receivedAt = receipt != received.end() && *receipt - at < longestLatencyMs ? *receipt : std::nan("");
        if (opening.empty() || !findSound(recording, opening, leadingSilentFrames, stroke))
            ++figures.lost;
        else
            figures.strokes.push_back(stroke);
    }
    for (int i = 0; i < recording.blocks(); ++i) {
        figures.reachedEarMs.push_back(recording.block(i).reachedEarMs);
        if (i > 0)
            figures.cycleMs.push_back(recording.block(i).playedAt - recording.block(i - 1).playedAt);
    }
    if (std::getenv("LATENCY_BENCH_DETAILS") != nullptr)
        printStrokeDetails(recording, figures);
    figures.dropouts = ear.dropouts();
    figures.sounds = ear.onsetsHeard();
    return figures;
}

// The latency JACK reports for its playback ports: what the driver adds after the graph, on top
// of these figures. In frames; -1 when it cannot be read.
int playbackLatencyFrames()
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open("latency-probe", JackNoStartServer, &status);
    if (client == nullptr)
        return -1;
    int frames = -1;
    if (jack_port_t* port = jack_port_by_name(client, "system:playback_1")) {
        jack_latency_range_t range{};
        jack_port_get_latency_range(port, JackPlaybackLatency, &range);
        frames = static_cast<int>(range.max);
    }
    jack_client_close(client);
    return frames;
}

template <typename Field> std::vector<double> each(const RunFigures& figures, Field field)
{
    std::vector<double> values;
    for (const auto& stroke : figures.strokes)
        if (const double value = field(stroke); !std::isnan(value))
            values.push_back(value);
    return values;
}

void printStage(const char* name, const std::vector<double>& values, double blockMs)
{
    const double median = percentile(values, 0.5), p99 = percentile(values, 0.99), largest = worst(values);
    std::printf("    %-44s %8.3f %8.3f %8.3f   %7.2f %7.2f %7.2f\n", name, median, p99, largest, median / blockMs, p99 / blockMs,
                largest / blockMs);
}

void printRun(const char* name, const RunFigures& figures, double blockMs)
{
    std::printf("  %s: %zu strokes heard, %d lost, %d sounds heard, %d dropouts\n", name, figures.strokes.size(), figures.lost,
                figures.sounds, figures.dropouts);
    std::printf("    %-44s %8s %8s %8s   %7s %7s %7s\n", "(ms, then blocks)", "median", "p99", "worst", "median", "p99", "worst");
    printStage("stroke to the sound's first sample", each(figures, [](const Stroke& s) { return s.soundAt - s.struckAt; }),
               blockMs);
    printStage("  sensor to the engine's MIDI input", each(figures, [](const Stroke& s) { return s.receivedAt - s.struckAt; }),
               blockMs);
    printStage("  MIDI input to the sound's first sample",
               each(figures, [](const Stroke& s) { return s.soundAt - s.receivedAt; }), blockMs);
    printStage("first sample to the 0.01 level (not counted)",
               each(figures, [](const Stroke& s) { return s.levelAt - s.soundAt; }), blockMs);
    printStage("stroke to the 0.01 level (a level detector)",
               each(figures, [](const Stroke& s) { return s.levelAt - s.struckAt; }), blockMs);
    printStage("JACK cycle to cycle", figures.cycleMs, blockMs);
    printStage("cycle start to the listener's callback", figures.reachedEarMs, blockMs);

    std::map<int, int> placement;
    int agreeing = 0;
    double weakestMatch = 1.0;
    for (const auto& stroke : figures.strokes) {
        if (!std::isnan(stroke.receivedAt))
            ++placement[stroke.blocksAfterReceipt];
        agreeing += stroke.silenceAgrees ? 1 : 0;
        weakestMatch = std::min(weakestMatch, stroke.match);
    }
    std::printf("    the sound starts in the block after the one playing at its receipt +");
    for (const auto& [blocks, count] : placement)
        std::printf("  %+d: %d", blocks - 1, count);
    std::printf("\n    the snare's opening matched with at least %.4f; the output left silence at that sample for %d of %zu\n",
                weakestMatch, agreeing, figures.strokes.size());
    if (!figures.lateClients.empty()) {
        std::printf("    the JACK server's xruns, by the client that had not finished its cycle:");
        for (const auto& [client, count] : figures.lateClients)
            std::printf("  %s: %d", client.c_str(), count);
        std::printf("\n");
    }
}

void StrokeToSound(benchmark::State& state)
{
    const Configuration configuration{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const double blockMs = configuration.blockMs();
    const bool realtime = std::getenv("LATENCY_BENCH_REALTIME") != nullptr;
    testing::JackDummyServer server({configuration.rate, configuration.block, realtime});
    if (!server.start()) {
        state.SkipWithError(server.getError().toRawUTF8());
        return;
    }

    const auto samplerCosts = samplerCostPerBlockUs(configuration);

    // The program's engine, started afresh on this server, with the app library's port. The
    // MIDI device handler lives as long as the process, and with it its virtual MIDI backend and
    // the simulated sensor on it (left to the process's end, as the handler is).
    static const auto backend = [] {
        auto made = std::make_shared<VirtualMidiBackend>();
        MidiDeviceHandler::setInstanceBackend(made);
        return made;
    }();
    static testing::SimulatedSensor& sensor = []() -> testing::SimulatedSensor& {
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
    loadInstruments(strdup((R"([{"id":"1","velocity_min":1,"velocity_max":127,"sound_file":")" + std::string(snareResource) +
                            R"(","library_id":2,"midi_note":38}])")
                               .c_str()));
    if (!testing::pumpMessagesUntil([&] { return app.kitLoaded(); }, 15000)) {
        state.SkipWithError("the snare did not load");
        return;
    }
    // Strike until a stroke reaches the app: the sensor has then finished its handshake.
    const bool sensorReady = testing::pumpMessagesUntil(
        [&] {
            sensor.strike(snare, 110);
            return testing::pumpMessagesUntil([&] { return app.strokesReported() > 0; }, 300);
        },
        15000);
    if (!sensorReady) {
        state.SkipWithError("no stroke of the simulated sensor reached the engine");
        return;
    }
    testing::pumpMessagesFor(500);
    const int playbackLatency = playbackLatencyFrames();

    RunFigures quiet, loaded;
    for (auto _ : state) {
        quiet = strikeAndListen(sensor, app, server.getLogFile(), configuration);
        const bench::BackgroundLoad load(loadThreads);
        loaded = strikeAndListen(sensor, app, server.getLogFile(), configuration);
    }

    const auto goals = goalsOf(configuration);
    std::printf("\nlatency, %s (%.3f ms a block), JACK %s: note-on from the sensor to the first sample of its snare\n",
                configuration.name().c_str(), blockMs, realtime ? "real-time" : "not real-time");
    std::printf("  JACK's playback latency after the graph (not in these figures): %d frames (%.3f ms)\n", playbackLatency,
                1000.0 * playbackLatency / configuration.rate);
    const double blockUs = blockMs * 1000.0;
    std::printf(
        "  the sampler's own CPU time per block, a snare struck every half second: median %.1f us, p99 %.1f us, worst %.1f us"
        " (%.1f %% of a block at worst)\n",
        percentile(samplerCosts, 0.5), percentile(samplerCosts, 0.99), worst(samplerCosts),
        100.0 * worst(samplerCosts) / blockUs);
    bool allMet = true;
    for (const auto& [name, figures, goal] :
         {std::tuple{"quiet", &quiet, &goals.quietP99}, std::tuple{"four busy threads", &loaded, &goals.loadedP99}}) {
        printRun(name, *figures, blockMs);
        const auto latencies = each(*figures, [](const Stroke& s) { return s.soundAt - s.struckAt; });
        const double p99 = percentile(latencies, 0.99);
        if (!latencies.empty())
            bench::goals().measured(*goal, p99);
        allMet = allMet && !latencies.empty() && bench::Goals::isMet(*goal, p99);
        const std::string prefix = std::string(name == std::string("quiet") ? "" : "loaded_");
        state.counters[prefix + "median_ms"] = percentile(latencies, 0.5);
        state.counters[prefix + "p99_ms"] = p99;
        state.counters[prefix + "worst_ms"] = worst(latencies);
        state.counters[prefix + "lost"] = figures->lost;
        state.counters[prefix + "dropouts"] = figures->dropouts;
    }
    bench::goals().measured(goals.lost, quiet.lost + loaded.lost);
    allMet = allMet && quiet.lost + loaded.lost == 0;
    if (goals.checksDropouts) {
        bench::goals().measured(goals.dropouts, quiet.dropouts + loaded.dropouts);
        allMet = allMet && quiet.dropouts + loaded.dropouts == 0;
    }
    std::printf("  goals: p99 <= one block + %.0f ms (%.3f ms); no stroke lost of %d;%s -> %s\n\n", goalMarginMs,
                blockMs + goalMarginMs, strokesPerRun, goals.checksDropouts ? " no dropout with 128-frame blocks;" : "",
                allMet ? "met" : "NOT MET");
    state.counters["goals_met"] = allMet ? 1.0 : 0.0;
}

BENCHMARK(StrokeToSound)
    ->ArgNames({"rate", "block"})
    ->Args({configurations[0].rate, configurations[0].block})
    ->Args({configurations[1].rate, configurations[1].block})
    ->Args({configurations[2].rate, configurations[2].block})
    ->Args({configurations[3].rate, configurations[3].block})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
