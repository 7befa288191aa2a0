// How exactly the app judges a drummer who plays exactly on the beat. The program's own engine
// plays a generated 240 bpm song on the headless JACK device; a listener on the same server
// hears each note's click in what the engine plays and strikes that note at that moment on a
// simulated sensor over the virtual MIDI backend; the stroke travels as a real one does (MIDI
// input, engine, port message, dispatcher, notes holder) to the app's highway clock, which
// judges it. Each click is paired with its note by the song's own note times, so a click lost to
// an audio dropout costs that note only. The song is played three times: on a quiet machine,
// under a fixed background load that the benchmark makes itself (four busy threads), so that
// figures compare across machines, and on a quiet machine with the play-along screen shown and
// painted 60 times a second on the same message thread, so that judging is measured under the
// screen's real load. Each run prints the judged offsets (median, p99, worst), the share judged
// perfect, the time from the stroke leaving the sensor to its judgement and the clock's error at
// the stroke, beside the goals; the notes not struck (clicks lost), the sounds that paired with
// no note, the strokes never judged and the dropouts are counted apart, and the goals are judged
// on the strokes measured.
#include "ClickTrack.h"
#include "OnsetStriker.h"
#include "SongTimeline.h"

#include "Communication/SensorProtocolSettings.h"
#include "Interop/HostStartup.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "state/course_model.h"
#include "state/note_highway_clock.h"
#include "runtime/JuceScheduler.h"
#include "screens/playalong/play_along_screen.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "support/jack_dummy_server.h"
#include "support/message_pump.h"
#include "support/notes_root_holders.h"
#include "support/simulated_sensor.h"
#include "support/test_song.h"
#include "support/kit_holder_set.h"
#include "background_load.h"
#include "percentile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace kelvanto;

constexpr double sampleRate = 44100.0;
constexpr double songBpm = 240.0;
constexpr int songNotes = 240;
constexpr double leadInBeats = 8.0;
constexpr uint8_t strokeVelocity = 100;
// Each note's stroke has a velocity of its own among twenty (all of one loudness class, which
// judging does not read), so that its judgement names the stroke it belongs to among the strokes
// of the last five seconds, however late its MIDI message was delivered.
constexpr uint8_t velocityOfNote(size_t note)
{
    return static_cast<uint8_t>(90 + note % 20);
}
constexpr double velocityNamesAStrokeForMs = 4000.0;

// The song's commands go to the program's exported functions, as the app sends them; the shell's
// song menu is not part of this run.
// The moment each play is commanded places the song's notes in time for the striker.
class EngineSongHost final : public InteropSongHost {
public:
    void playSong() override
    {
        if (timeline != nullptr)
            timeline->playCommanded(bench::monotonicMilliseconds());
        InteropSongHost::playSong();
    }
    void pausedSong() override {}
    void resumedSong() override {}

    bench::SongTimeline* timeline = nullptr;
};

// Every stroke logs an analytics line after it is judged; the run's own figures stay readable.
class QuietLog final : public juce::Logger {
public:
    QuietLog() { juce::Logger::setCurrentLogger(this); }
    ~QuietLog() override { juce::Logger::setCurrentLogger(nullptr); }

private:
    void logMessage(const juce::String&) override {}
};

using bench::BackgroundLoad;
using bench::percentile;
using bench::worst;

// Paints the screen 60 times a second on the message thread, as the window's repaints would,
// with the software renderer into a window-sized picture; keeps each paint's duration.
class SixtyHertzPainter final : private juce::Timer {
public:
    explicit SixtyHertzPainter(juce::Component& screen)
        : screen_(screen),
          picture_(juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true, juce::SoftwareImageType())
    {
        startTimerHz(60);
    }
    ~SixtyHertzPainter() override { stopTimer(); }
    const std::vector<double>& paintMilliseconds() const { return paints_; }

private:
    void timerCallback() override
    {
        const double start = bench::monotonicMilliseconds();
        juce::Graphics g(picture_);
        screen_.paintEntireComponent(g, true);
        paints_.push_back(bench::monotonicMilliseconds() - start);
    }

    juce::Component& screen_;
    juce::Image picture_;
    std::vector<double> paints_;
};

struct RunFigures {
    double medianOffset = 0.0;
    double p99Offset = 0.0;
    double worstOffset = 0.0;
    double perfectShare = 0.0;
    double medianLatency = 0.0;
    double p99ClockError = 0.0;
    bool met = false;
};

// The goals, judged on the strokes measured.
constexpr double p99OffsetGoalMs = 3.0;
constexpr double perfectGoalPercent = 99.0;
constexpr double medianLatencyGoalMs = 2.0;
// Fewer strokes measured than this share of the notes is no measurement.
constexpr double measuredShareForAVerdict = 0.5;
// A stroke played later than this after its click measures the machine, not the judging.
constexpr double strikerSlackMs = 1.0;
// How long after a dropout the clock may stand off the audio: until the next position report.
constexpr double dropoutShadowMs = 250.0;

void JudgeStrokesOnTheBeat(benchmark::State& state)
{
    testing::JackDummyServer server({static_cast<int>(sampleRate), 256});
    if (!server.start()) {
        state.SkipWithError(server.getError().toRawUTF8());
        return;
    }
    QuietLog quiet;
    auto backend = std::make_shared<VirtualMidiBackend>();
    MidiDeviceHandler::setInstanceBackend(backend);
    testing::SimulatedSensor::Identity identity;
    identity.helloConstant = SensorProtocolSettings::handshakeConstant();
    testing::SimulatedSensor sensor(*backend, "ZQ1 Right", identity);

    // The app library's side: its holders, the real dispatcher and the program's exports.
    NotesModel notes;
    testing::NotesRootHolders root(&notes);
    setRootHolders([&root] { return &root; });
    if (!interop::loadJuceLibrary() ||
        !testing::pumpMessagesUntil([] { return HostStartup::engineIfSetUp() != nullptr; }, 10000)) {
        state.SkipWithError("the engine did not start");
        return;
    }
    // Strike until a stroke comes through: the sensor has then finished its handshake.
    const bool sensorReady = testing::pumpMessagesUntil(
        [&] {
            if (notes.noteSequence() == 0)
                sensor.strike(38, strokeVelocity);
            return testing::pumpMessagesUntil([&] { return notes.noteSequence() > 0; }, 300);
        },
        15000);
    if (!sensorReady) {
        state.SkipWithError("no stroke of the simulated sensor reached the app");
        return;
    }

    testing::TestSong song = testing::alternatingKickSnare(0, songBpm);
    for (int i = 0; i < songNotes; ++i)
        song.hits.push_back({i % 2 == 0 ? 36 : 38, leadInBeats + i, 96});
    song.markers.push_back({1, 0.0, leadInBeats + songNotes});
    const auto drumNotes = song.drumNotes();
    std::vector<double> starts;
    for (const auto& note : drumNotes)
        starts.push_back(note.start);
    const double trackSeconds = starts.back() + 2.0;
    const bench::ClickTrack track = bench::makeClickTrack(starts, trackSeconds, sampleRate);
    if (track.error.isNotEmpty()) {
        state.SkipWithError(track.error.toRawUTF8());
        return;
    }

    EngineSongHost host;
    // Notes are a beat (250 ms) apart: a sound pairs with the nearest note within 100 ms.
    bench::SongTimeline timeline(starts, 0.1);
    host.timeline = &timeline;
    runtime::JuceScheduler scheduler;
    Chapter chapter;
    chapter.songTitle = "Click Track";
    chapter.bpm = songBpm;
    chapter.timeSignatures = "4/4";
    SongHolders songHolders{
        std::make_unique<NoteHighwayModel>(NoteHighwayMode::performance, Course{}, chapter, Difficulty{}, host),
        std::make_unique<PlaybackModel>(NoteHighwayMode::performance, host, scheduler),
        std::make_unique<DurationModel>(NoteHighwayMode::performance, host, scheduler)};
    auto& highway = *songHolders.highway;
    auto& playback = *songHolders.playback;
    auto& duration = *songHolders.duration;
    registerSongHolders(highway, playback, duration);
    // What the play-along screen shows besides the highway: the built-in kit, the course holder.
    auto seeded = testing::readSeededKit();
    testing::KitHolderSet kit(seeded.kits, seeded.items, *seeded.kits.front().id);
    CourseModel courses;
    ScopedAppLookAndFeel lookAndFeel;
    std::unique_ptr<PlayAlongScreen> screen;

    const auto bytes = [](const juce::MemoryBlock& block) {
        return interop::Bytes(static_cast<const uint8_t*>(block.getData()),
                              static_cast<const uint8_t*>(block.getData()) + block.getSize());
    };
    interop::sendMusicFiles(std::nullopt, bytes(track.mp3));
    interop::sendMidiFile(bytes(song.toSmfBytes()));
    if (!testing::pumpMessagesUntil([&] { return highway.allMidiSent() && duration.totalTime() > 0.0; }, 20000)) {
        state.SkipWithError("the engine did not stream the song back");
        return;
    }

    // One play of the whole song, judged; under the background load when `loadThreads` > 0, and
    // with the play-along screen painting when `withScreen` (the song's holders pass to it).
    const auto playSong = [&](const char* title, unsigned loadThreads, bool withScreen = false) -> std::optional<RunFigures> {
        // Back to the start; the engine's reports of the previous run's end, which may still be
        // on their way, are let through before the transport is cleared.
        highway.reset();
        duration.reset();
        testing::pumpMessagesUntil([&] { return duration.currentTime() < 1.0 && !duration.isSeeking(); }, 5000);
        testing::pumpMessagesFor(300);
        playback.reset();
        std::vector<double> judgedAt;
        auto judging = highway.addListener([&] {
            if (highway.noteHits().size() > judgedAt.size())
                judgedAt.resize(highway.noteHits().size(), bench::monotonicMilliseconds());
        });
        // When the MIDI input received each stroke, by the stroke's delivery time.
        std::vector<std::pair<double, double>> receipts;
        uint64_t seenSequence = notes.noteSequence();
        auto receiving = notes.addListener([&] {
            if (notes.noteSequence() == seenSequence || !notes.lastNote().has_value())
                return;
            seenSequence = notes.noteSequence();
            if (notes.lastNote()->receivedAt.has_value())
                receipts.emplace_back(notes.lastNote()->time * 1000.0, *notes.lastNote()->receivedAt);
        });
        // Where the engine's audio thread says the song is heard places the notes for the striker.
        auto following = duration.addListener([&] {
            if (duration.heardAt().has_value())
                timeline.heard(duration.currentTime(), *duration.heardAt());
        });
        bench::OnsetStriker striker(
            bench::clickLevel / 2, [&](double heardAt) { return timeline.noteHeardAt(heardAt); },
            [&](size_t note) { sensor.strike(drumNotes[note].note, velocityOfNote(note)); });
        if (const auto error = striker.start(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return std::nullopt;
        }
        std::vector<double> paints;
        {
            const BackgroundLoad load(loadThreads);
            std::optional<NoteHighwayClock> clock;
            std::unique_ptr<SixtyHertzPainter> painter;
            if (withScreen) {
                PlayAlongScreen::Services services{
                    notes,
                    courses,
                    *kit.drumKits,
                    kit.hover,
                    nullptr,
                    scheduler,
                    [] {},
                    &bench::monotonicMilliseconds,
                    [](NoteHighwayModel&, std::optional<NoteHighwaySummary>) { return runtime::completedTask(); }};
                screen = std::make_unique<PlayAlongScreen>(std::move(songHolders), std::move(services));
                screen->setBounds(0, 0, 831, 751);
                painter = std::make_unique<SixtyHertzPainter>(*screen);
            } else {
                clock.emplace(duration, playback, highway, notes, scheduler, &bench::monotonicMilliseconds);
            }
            testing::pumpMessagesUntil([&] { return playback.isFinished(); }, static_cast<int>(trackSeconds * 1000.0) + 15000);
            // Strokes still on their way are judged before the run is read.
            testing::pumpMessagesFor(100);
            if (painter)
                paints = painter->paintMilliseconds();
        }
        striker.stop();
        judging.reset();
        receiving.reset();
        following.reset();

        // Each judgement (a hit that is not a miss) belongs to the last stroke of its velocity
        // played before its MIDI message was delivered.
        const auto& strokes = striker.strokes();
        std::vector<std::optional<size_t>> hitOfStroke(strokes.size());
        int judgementsOfNoStroke = 0;
        for (size_t h = 0; h < highway.noteHits().size(); ++h) {
            const NoteHit& hit = highway.noteHits()[h];
            if (hit.accuracy == TimingAccuracy::missed || !hit.noteTime.has_value() || !hit.velocity.has_value())
                continue;
            const double deliveredAt = *hit.noteTime * 1000.0;
            std::optional<size_t> stroke;
            for (size_t k = 0; k < strokes.size() && strokes[k].at <= deliveredAt + 1.0; ++k)
                if (velocityOfNote(strokes[k].note) == *hit.velocity && deliveredAt - strokes[k].at <= velocityNamesAStrokeForMs)
                    stroke = k;
            if (!stroke || hitOfStroke[*stroke].has_value()) {
                ++judgementsOfNoStroke;
                continue;
            }
            hitOfStroke[*stroke] = h;
        }

        // A dropout holds the audio back while the highway clock runs on until the engine's next
        // position report (200 ms later at most): a stroke on a click heard in that stretch
        // measures the audio device, not the judging, and is counted apart.
        const auto dropouts = striker.dropoutTimes();
        const auto afterADropout = [&](double struckAt) {
            return std::any_of(dropouts.begin(), dropouts.end(),
                               [&](double at) { return at >= struckAt - dropoutShadowMs && at <= struckAt + 5.0; });
        };
        std::vector<double> offsets, absolute, latencies, clockErrors, absoluteClockErrors, absoluteNearDropouts;
        int perfect = 0, within7_8 = 0, judged = 0, lost = 0, nearDropouts = 0, playedLate = 0;
        for (size_t k = 0; k < strokes.size(); ++k) {
            if (!hitOfStroke[k]) {
                ++lost;
                continue;
            }
            if (strokes[k].at - strokes[k].heardAt > strikerSlackMs) {
                ++playedLate;
                continue;
            }
            if (afterADropout(strokes[k].at)) {
                ++nearDropouts;
                absoluteNearDropouts.push_back(
                    std::abs((highway.noteHits()[*hitOfStroke[k]].hitTime - drumNotes[strokes[k].note].start) * 1000.0));
                continue;
            }
            const NoteHit& hit = highway.noteHits()[*hitOfStroke[k]];
            const auto& note = drumNotes[strokes[k].note];
            const double offset = (hit.hitTime - note.start) * 1000.0;
            offsets.push_back(offset);
            absolute.push_back(std::abs(offset));
            latencies.push_back(judgedAt[*hitOfStroke[k]] - strokes[k].at);
            // The stroke was played as its note was heard, and judged at the clock's value for
            // the moment the MIDI input received it: what is left of the offset after the way
            // from the stroke to the MIDI input is the clock's own error there.
            const double deliveredAt = *hit.noteTime * 1000.0;
            const auto receipt =
                std::find_if(receipts.begin(), receipts.end(), [&](const auto& r) { return r.first == deliveredAt; });
            if (receipt != receipts.end()) {
                clockErrors.push_back(offset - (receipt->second - strokes[k].at));
                absoluteClockErrors.push_back(std::abs(clockErrors.back()));
            }
            const bool itsNote = hit.midi.has_value() && hit.midi->start == note.start;
            perfect += hit.accuracy == TimingAccuracy::perfect && itsNote ? 1 : 0;
            within7_8 += std::abs(offset) < 7.8125 ? 1 : 0;
            ++judged;
        }
        std::vector<double> aroundMedian;
        RunFigures figures;
        figures.perfectShare = judged == 0 ? 0.0 : 100.0 * perfect / judged;
        figures.medianOffset = percentile(offsets, 0.5);
        figures.p99Offset = percentile(absolute, 0.99);
        figures.worstOffset = worst(absolute);
        for (double offset : offsets)
            aroundMedian.push_back(std::abs(offset - figures.medianOffset));
        figures.medianLatency = percentile(latencies, 0.5);
        figures.p99ClockError = percentile(absoluteClockErrors, 0.99);
        const bool measured = judged >= measuredShareForAVerdict * songNotes;
        figures.met = measured && lost == 0 && figures.p99Offset <= p99OffsetGoalMs &&
            figures.perfectShare >= perfectGoalPercent && figures.medianLatency <= medianLatencyGoalMs;

        const auto verdict = [](bool met) { return met ? "met" : "NOT MET"; };
        std::printf("\njudge, %s: %d notes at %.0f bpm (perfect window +/- %.2f ms), MP3 delay %d samples\n", title, songNotes,
                    songBpm, 1000.0 * highway.hitWindow(), track.codecDelaySamples);
        std::printf("  clicks heard %d, strokes played %zu\n", striker.onsetsHeard(), strokes.size());
        std::printf("  apart: notes not struck (click not heard) %zu, sounds paired with no note %d, strokes never judged %d,\n"
                    "         judgements of no stroke %d, dropouts (JACK xruns) %d,\n"
                    "         strokes within %.0f ms after a dropout %d (their p99 |offset| %.3f ms)\n",
                    drumNotes.size() - strokes.size(), striker.unpairedSounds(), lost, judgementsOfNoStroke, striker.dropouts(),
                    dropoutShadowMs, nearDropouts, percentile(absoluteNearDropouts, 0.99));
        std::printf("         strokes the striker played more than %.0f ms after their click (the machine kept it waiting) %d\n",
                    strikerSlackMs, playedLate);
        std::printf("  measured: %d strokes judged, played on time, clear of dropouts\n", judged);
        std::printf("  judged offset, median (signed)   %8.3f ms\n", figures.medianOffset);
        std::printf("  judged offset, p99 |offset|      %8.3f ms   goal <= %.0f ms        %s\n", figures.p99Offset,
                    p99OffsetGoalMs, verdict(figures.p99Offset <= p99OffsetGoalMs));
        std::printf("  judged offset, worst |offset|    %8.3f ms\n", figures.worstOffset);
        std::printf("  p99 |offset - median| (jitter)   %8.3f ms\n", percentile(aroundMedian, 0.99));
        std::printf("  judged perfect                   %8.2f %%   goal >= %.0f %% of judged   %s\n", figures.perfectShare,
                    perfectGoalPercent, verdict(figures.perfectShare >= perfectGoalPercent));
        std::printf("  within +/- 7.8 ms                %8.2f %%\n", judged == 0 ? 0.0 : 100.0 * within7_8 / judged);
        std::printf("  MIDI in to judgement, median     %8.3f ms   goal <= %.0f ms        %s\n", figures.medianLatency,
                    medianLatencyGoalMs, verdict(figures.medianLatency <= medianLatencyGoalMs));
        std::printf("  MIDI in to judgement, p99        %8.3f ms\n", percentile(latencies, 0.99));
        std::printf("  clock's error at the stroke, median %8.3f ms   (offset less the stroke's way to the MIDI input)\n",
                    percentile(clockErrors, 0.5));
        std::printf("  clock's error at the stroke, p99 |error| %8.3f ms\n", figures.p99ClockError);
        std::printf("  every stroke played was judged                       %s\n", verdict(lost == 0));
        if (withScreen)
            std::printf("  screen painted %zu times, median %.3f ms, p99 %.3f ms (frame budget 16.7 ms)\n", paints.size(),
                        percentile(paints, 0.5), percentile(paints, 0.99));
        if (measured)
            std::printf("  goals: %s (on %d strokes measured)\n\n", figures.met ? "met" : "NOT MET", judged);
        else
            std::printf("  goals: not judged, only %d of %d notes measured\n\n", judged, songNotes);
        return figures;
    };

    constexpr unsigned loadThreads = 4;
    std::optional<RunFigures> calm, loaded, painting;
    for (auto _ : state) {
        calm = playSong("quiet", 0);
        if (calm)
            loaded = playSong(("under load, " + std::to_string(loadThreads) + " busy threads").c_str(), loadThreads);
        if (loaded)
            painting = playSong("quiet, the play-along screen painting at 60 Hz", 0, true);
    }
    screen.reset();
    interop::stopSong();
    hostMessageReferences() = {};

    for (const auto& [name, figures] : {std::pair{"", calm}, std::pair{"loaded_", loaded}, std::pair{"screen_", painting}}) {
        if (!figures)
            continue;
        state.counters[std::string(name) + "offset_median_ms"] = figures->medianOffset;
        state.counters[std::string(name) + "offset_p99_ms"] = figures->p99Offset;
        state.counters[std::string(name) + "offset_worst_ms"] = figures->worstOffset;
        state.counters[std::string(name) + "perfect_pct"] = figures->perfectShare;
        state.counters[std::string(name) + "latency_median_ms"] = figures->medianLatency;
        state.counters[std::string(name) + "clock_error_p99_ms"] = figures->p99ClockError;
        state.counters[std::string(name) + "goals_met"] = figures->met ? 1.0 : 0.0;
    }
}

BENCHMARK(JudgeStrokesOnTheBeat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
