// The highway clock and its triggers on the manual clock, against a simulated song engine that
// reports its position like the host (on play, seek and section change, every 200 ms while
// playing): the count-in, resuming, tempo, gliding seeks, pauses, judging at the arrival of each
// stroke, missed notes, the end of a performance, and a whole scripted run. Resumes and loop passes
// are counted against what the script played; the engine also answers the way the program does,
// later and through posted messages.
#include "simulated_song_engine.h"

#include "state/note_highway_clock.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "runtime/ManualScheduler.h"
#include "support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

using namespace kelvanto;
using namespace kelvanto::testing;

namespace {

constexpr int frameMilliseconds = 16;

// A scheduler whose timers fire late, as a busy message thread's do.
class LateTimers final : public runtime::Scheduler {
public:
    LateTimers(runtime::Scheduler& inner, runtime::Milliseconds lateness)
        : inner_(inner),
          lateness_(lateness)
    {
    }
    void post(runtime::Work work) override { inner_.post(std::move(work)); }
    runtime::ScheduledWork postAfter(runtime::Milliseconds delay, runtime::Work work) override
    {
        return inner_.postAfter(delay + lateness_, std::move(work));
    }
    runtime::ScheduledWork postAfterNextFrame(runtime::Work work) override { return inner_.postAfterNextFrame(std::move(work)); }
    runtime::Milliseconds now() const override { return inner_.now(); }
    runtime::ScheduledWork onEveryFrame(std::function<void(runtime::Milliseconds)> listener) override
    {
        return inner_.onEveryFrame(std::move(listener));
    }

private:
    runtime::Scheduler& inner_;
    runtime::Milliseconds lateness_;
};

struct Rig {
    runtime::ManualScheduler scheduler;
    SimulatedSongEngine engine;
    NotesModel notes;
    NoteHighwayModel highway;
    PlaybackModel playback;
    DurationModel duration;
    std::unique_ptr<NoteHighwayClock> clock;
    long long elapsed = 0;

    Rig(const TestSong& song, double trackSeconds, NoteHighwayMode mode = NoteHighwayMode::performance, double startAt = 0.0)
        : highway(mode, Course{}, Chapter{}, Difficulty{}, engine),
          playback(mode, engine, scheduler),
          duration(mode, engine, scheduler)
    {
        engine.root.notes = &notes;
        engine.references.noteHighwayModel = &highway;
        engine.references.playbackModel = &playback;
        engine.references.durationModel = &duration;
        engine.streamSong(song);
        engine.position = startAt;
        if (trackSeconds > 0.0)
            engine.loadTrack(trackSeconds);
    }

    void showHighway(runtime::Scheduler* clockScheduler = nullptr)
    {
        clock = std::make_unique<NoteHighwayClock>(duration, playback, highway, notes,
                                                   clockScheduler != nullptr ? *clockScheduler : scheduler);
        scheduler.frame();  // the first frame presses play
    }

    // The engine answers later, as the program does; strokes carry their receipt time.
    void replyLikeTheProgram(runtime::Milliseconds messageDelay = runtime::Milliseconds(0))
    {
        engine.replyLater(scheduler, messageDelay);
        engine.stampStrokes = [this] { return scheduler.nowMilliseconds(); };
    }

    // The player's transport button.
    void toggle() { playback.togglePressed(duration, highway); }

    // Real time passes in steps of one millisecond; the engine plays along; frames every 16 ms.
    void run(long long milliseconds)
    {
        for (long long i = 0; i < milliseconds; ++i) {
            scheduler.advance(runtime::Milliseconds(1));
            engine.advanceOneMillisecond();
            if (++elapsed % frameMilliseconds == 0)
                scheduler.frame();
        }
    }

    int count(TimingAccuracy accuracy) const
    {
        int n = 0;
        for (const auto& hit : highway.noteHits())
            n += hit.accuracy == accuracy ? 1 : 0;
        return n;
    }
};

TEST(HighwayClock, TheCountInRunsFourRealSecondsBehindTheSongThenFollowsIt)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.engine.calls.clear();
    rig.showHighway();
    EXPECT_EQ(rig.playback.state(), PlaybackType::countdown);
    EXPECT_EQ(rig.clock->highwayTime(), -4.0);
    EXPECT_EQ(rig.duration.countdownTick(), 0);

    const std::vector<std::pair<long long, double>> timeline = {{500, -3.5},  {1000, -3.0}, {1500, -2.5},
                                                                {2000, -2.0}, {3000, -1.0}, {3999, -0.001},
                                                                {4000, 0.0},  {4500, 0.5},  {6000, 2.0}};
    for (const auto& [at, expected] : timeline) {
        rig.run(at - rig.elapsed);
        EXPECT_NEAR(rig.clock->highwayTimeNow(), expected, 1e-9) << at << " ms";
    }
    EXPECT_EQ(rig.playback.state(), PlaybackType::playing);
    EXPECT_FALSE(rig.duration.countdownTick().has_value());
    // The host was told the gains, then play at the end of the count-in.
    EXPECT_EQ(rig.engine.calls[0], "setVolume 0 1");
    EXPECT_EQ(rig.engine.calls[2], "setVolume 2 0");
    const auto play = std::find(rig.engine.calls.begin(), rig.engine.calls.end(), "playSong");
    ASSERT_NE(play, rig.engine.calls.end());
}

TEST(HighwayClock, AHighwayThatIsGoneRunsNoMoreCountInTicks)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.showHighway();
    rig.run(1500);
    rig.clock.reset();
    rig.engine.calls.clear();
    rig.run(5000);
    EXPECT_EQ(rig.duration.countdownTick(), 1);
    EXPECT_EQ(rig.playback.state(), PlaybackType::countdown);
    EXPECT_TRUE(rig.engine.calls.empty()) << "no playSong";
}

TEST(HighwayClock, ResumingAt30sCountsInFrom26s)
{
    Rig rig(alternatingKickSnare(16), 100.0, NoteHighwayMode::practice, 30.0);
    rig.showHighway();
    EXPECT_EQ(rig.clock->highwayTime(), 26.0);
    rig.run(500);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 26.5, 1e-9);
    rig.run(2500);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 29.0, 1e-9);
    rig.run(1000);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 30.0, 1e-9);
    EXPECT_EQ(rig.engine.position, 30.0) << "no seek back below 4 s";
    rig.run(1000);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 31.0, 1e-9);
}

TEST(HighwayClock, AtHalfTempoTheHighwayMovesAtHalfSpeedAndTheCountInStillTakesFourSeconds)
{
    Rig rig(alternatingKickSnare(16), 40.0);
    rig.highway.changeBpmTempo(60.0);
    rig.showHighway();
    rig.run(4000);
    EXPECT_EQ(rig.playback.state(), PlaybackType::playing);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 0.0, 1e-9);
    rig.run(2100);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 1.05, 1e-9);
    EXPECT_NEAR(rig.engine.position, 1.05, 1e-9);
}

TEST(HighwayClock, ASeekWhilePausedGlidesThereAndHalfTheSongTakesTwoSeconds)
{
    Rig rig(alternatingKickSnare(16), 200.0);
    rig.showHighway();
    rig.playback.pausePressed();
    rig.run(1200);  // the abandoned count-in's next tick has passed
    const double before = rig.clock->highwayTimeNow();
    rig.duration.updateProgress(100.0);
    rig.run(1000);
    EXPECT_NEAR(rig.clock->clockValue(), 0.25, 0.01) << "the exponential ease is half way at half the time";
    rig.run(1000);
    EXPECT_NEAR(rig.clock->highwayTime(), 100.0, 1e-9);
    EXPECT_FALSE(rig.clock->isRunning());
    EXPECT_LT(before, 0.0);
}

TEST(HighwayClock, PausingStopsTheHighwayAndNothingIsJudgedWhilePaused)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.showHighway();
    rig.run(5000);
    rig.playback.pausePressed();
    const double pausedAt = rig.clock->highwayTimeNow();
    rig.run(700);
    EXPECT_EQ(rig.clock->highwayTimeNow(), pausedAt);
    const auto hits = rig.highway.noteHits().size();
    rig.engine.strike(36, 96.0);
    EXPECT_EQ(rig.highway.noteHits().size(), hits);

    int repaints = 0;
    rig.clock->onRepaint = [&] { ++repaints; };
    rig.run(100);
    EXPECT_EQ(repaints, 0) << "nothing moves";
}

TEST(HighwayClock, FlashesStartedJustBeforeAPauseStillAnimate)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.showHighway();
    rig.run(5000);
    rig.engine.strike(36, 96.0);
    rig.playback.pausePressed();
    int repaints = 0;
    rig.clock->onRepaint = [&] { ++repaints; };
    rig.run(160);
    EXPECT_GE(repaints, 9) << "a frame each while the 500 ms flash runs";
    EXPECT_NEAR(rig.highway.noteHits().back().animation(), 160.0 / 500.0, 0.05);
    rig.run(500);
    const int afterFlash = repaints;
    rig.run(200);
    EXPECT_EQ(repaints, afterFlash);
}

TEST(HighwayClock, OnlyTheLastCountInBeatJudgesAndAnAbandonedCountInNever)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.showHighway();
    rig.run(2500);
    rig.engine.strike(36, 96.0);
    EXPECT_TRUE(rig.highway.noteHits().empty()) << "count-in beat 2";
    rig.run(1000);
    rig.engine.strike(36, 96.0);
    ASSERT_EQ(rig.highway.noteHits().size(), 1u) << "count-in beat 3";
    EXPECT_NEAR(rig.highway.noteHits()[0].hitTime, -0.5, 1e-9);

    rig.playback.pausePressed();
    rig.run(100);
    rig.engine.strike(38, 96.0);
    rig.run(1000);
    rig.engine.strike(38, 96.0);
    EXPECT_EQ(rig.highway.noteHits().size(), 1u) << "paused on beat 3, before and after the abandoned tick";
    EXPECT_EQ(rig.playback.state(), PlaybackType::paused);

    rig.playback.playPressed(rig.highway);
    EXPECT_EQ(rig.duration.countdownTick(), 0) << "a new count-in";
}

TEST(HighwayClock, PlayPressedAgainBeforeTheNextTickLetsTheCountInGoOn)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.showHighway();
    rig.run(1500);
    rig.toggle();
    rig.run(200);
    rig.toggle();
    const double resumedAt = rig.clock->highwayTimeNow();
    rig.run(200);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), resumedAt + 0.2, 1e-9) << "the highway runs on with the count-in";
    rig.run(100);
    EXPECT_EQ(rig.duration.countdownTick(), 2) << "on the beat the count-in started with";
    EXPECT_NEAR(rig.clock->highwayTimeNow(), -2.0, 1e-9);
    rig.run(1999);
    EXPECT_EQ(rig.playback.state(), PlaybackType::countdown);
    rig.run(1);
    EXPECT_EQ(rig.playback.state(), PlaybackType::playing);
}

TEST(HighwayClock, AStrokeIsJudgedAtItsArrivalNotAtTheLastFrame)
{
    Rig rig(alternatingKickSnare(16, 240.0), 10.0);
    rig.showHighway();
    rig.run(4000);
    rig.run(frameMilliseconds - rig.elapsed % frameMilliseconds);
    rig.run(frameMilliseconds - 1);  // just before the next frame
    const double lastFrame = rig.clock->highwayTime();
    const double songTime = rig.engine.position;
    rig.engine.strike(36, 96.0);
    ASSERT_FALSE(rig.highway.noteHits().empty());
    EXPECT_NEAR(rig.highway.noteHits().back().hitTime, songTime, 1e-9);
    EXPECT_NEAR(songTime - lastFrame, 0.015, 1e-9)
        << "the last frame lags by 15 ms, as long as the whole perfect window at 240 bpm";
}

TEST(HighwayClock, ANotificationWithoutANewStrokeIsNotJudgedAgain)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    rig.showHighway();
    rig.run(5000);
    rig.engine.strike(36, 96.0);
    const auto hits = rig.highway.noteHits().size();
    rig.run(300);
    rig.notes.updateDevices({"AA:BB"});
    EXPECT_EQ(rig.highway.noteHits().size(), hits);
}

TEST(HighwayClock, ASongLengthThatArrivesLateIsUsedForTheClockAndTheBarLines)
{
    Rig rig(alternatingKickSnare(16), 0.0);
    rig.showHighway();
    EXPECT_EQ(rig.highway.barTimestamps(), std::vector<double>{0.0});
    rig.run(1000);
    rig.engine.loadTrack(20.0);
    rig.run(3500);
    EXPECT_EQ(rig.playback.state(), PlaybackType::playing);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 0.5, 1e-9);
    EXPECT_EQ(rig.highway.barTimestamps(), (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
}

TEST(HighwayClock, AfterAResumeOnlyNotesDueSinceThePlayerResumedCanBeMissed)
{
    struct Case {
        long long pausedAfter;  // milliseconds of play
        bool playsOn;  // the drummer plays on after the resume
        double resumesAt;  // where the last report before the pause stood; 0 below 4 s
    };
    const TestSong song = alternatingKickSnare(40);  // 0 to 19.5 s
    const auto notes = song.drumNotes();
    const ScriptedPlayer player(notes, [](size_t, const TestSong::Event&) { return StrokePlan{}; });
    for (const Case c : {Case{8050, true, 8.0}, Case{8050, false, 8.0}, Case{2300, true, 0.0}, Case{12760, false, 12.6}}) {
        Rig rig(song, 22.0);
        rig.engine.strokes = player.strokes();
        rig.showHighway();
        rig.run(4000 + c.pausedAfter);
        const int playedBefore = rig.count(TimingAccuracy::perfect);
        rig.toggle();  // pause: the host goes where the screen is
        rig.run(500);
        rig.toggle();  // play: a count-in, then on from there
        ASSERT_NEAR(rig.engine.position, c.resumesAt, 1e-6) << c.pausedAfter;
        rig.engine.strokes.clear();
        int dueAfterResume = 0;
        for (const auto& stroke : player.strokes())
            if (stroke.songTime > c.resumesAt - 1e-6) {
                ++dueAfterResume;
                if (c.playsOn)
                    rig.engine.strokes.push_back(stroke);
            }
        rig.run(4000 + 23000);

        ASSERT_TRUE(rig.playback.isFinished()) << c.pausedAfter;
        EXPECT_EQ(rig.count(TimingAccuracy::missed), c.playsOn ? 0 : dueAfterResume)
            << c.pausedAfter << (c.playsOn ? " playing on" : "");
        EXPECT_EQ(rig.count(TimingAccuracy::perfect), playedBefore + (c.playsOn ? dueAfterResume : 0)) << c.pausedAfter;
        EXPECT_EQ(rig.count(TimingAccuracy::misplayed), 0) << c.pausedAfter;
    }
}

TEST(HighwayClock, EveryLoopPassCountsWhatThePlayerPlayedInItAndTheLoopsFirstNoteAtTheWrap)
{
    // The Verse loops over [4, 8). A hi-hat at 7.9375 s has its late window run past the loop's
    // end. Each pass the drummer skips the notes at 5 s and 7.9375 s, plays the one at 6 s early
    // and the others on time, the loop's first note (4 s) right at the wrap.
    TestSong song = alternatingKickSnare(32);
    song.hits.push_back({42, 15.875, 96});
    const ScriptedPlayer player(song.drumNotes(), [](size_t, const TestSong::Event& note) {
        StrokePlan plan;
        if (note.start == 5.0 || note.start == 7.9375)
            plan.offset.reset();
        else if (note.start == 6.0)
            plan.offset = -0.05;
        return plan;
    });
    std::vector<ScriptedStroke> pass;
    for (const auto& stroke : player.strokes())
        if (stroke.songTime >= 4.0 && stroke.songTime < 8.0)
            pass.push_back(stroke);

    struct Case {
        const char* engine;
        double startAt;
        std::optional<runtime::Milliseconds> replyDelay;  // none: the engine answers at once
        bool stampedReports = false;
    };
    // Late: reports and strokes reach the app 5 ms after the engine sent them, the strokes
    // stamped when they were played; that run starts inside the loop, after its first note. The
    // last two runs' reports also carry the moment their position was heard, and reach the app
    // as late as a busy message thread lets them, across the wrap.
    const Case cases[] = {{"at once", 4.0, std::nullopt},
                          {"later", 4.0, runtime::Milliseconds(0)},
                          {"5 ms late", 4.198, runtime::Milliseconds(5)},
                          {"30 ms late, reports stamped", 4.198, runtime::Milliseconds(30), true},
                          {"120 ms late, reports stamped", 4.0, runtime::Milliseconds(120), true}};
    for (const Case& c : cases) {
        Rig rig(song, 20.0, NoteHighwayMode::practice, c.startAt);
        if (c.replyDelay)
            rig.replyLikeTheProgram(*c.replyDelay);
        if (c.stampedReports)
            rig.engine.stampReports = [&rig] { return rig.scheduler.nowMilliseconds(); };
        rig.highway.changeMidiSection(rig.highway.getMidiSections()[1]);
        rig.scheduler.runUntilIdle();
        for (const auto& stroke : pass)
            if (stroke.songTime >= c.startAt)
                rig.engine.strokes.push_back(stroke);
        rig.engine.strokesEachPass = pass;
        rig.showHighway();
        const int firstPassShort = c.startAt > 4.0 ? 1 : 0;  // the first pass begins after its first note
        const double passMilliseconds = 4000.0;
        for (int passes = 1; passes <= 3; ++passes) {
            const auto wrapAt = 4000 + static_cast<long long>((8.0 - c.startAt) * 1000.0 + (passes - 1) * passMilliseconds);
            // Once the stroke at the wrap has reached the app.
            rig.run(wrapAt + 50 + c.replyDelay.value_or(runtime::Milliseconds(0)).count() - rig.elapsed);
            EXPECT_EQ(rig.count(TimingAccuracy::perfect), 6 * passes + 1 - firstPassShort) << c.engine << ", pass " << passes;
            EXPECT_EQ(rig.count(TimingAccuracy::early), passes) << c.engine << ", pass " << passes;
            EXPECT_EQ(rig.count(TimingAccuracy::missed), 2 * passes) << c.engine << ", pass " << passes;
            EXPECT_EQ(rig.count(TimingAccuracy::misplayed), 0) << c.engine << ", pass " << passes;
        }
        for (const auto& hit : rig.highway.noteHits()) {
            ASSERT_TRUE(hit.midi.has_value()) << c.engine;
            EXPECT_GE(hit.midi->start, 4.0) << c.engine << ": only the loop's notes";
            EXPECT_LT(hit.midi->start, 8.0) << c.engine << ": only the loop's notes";
        }
        EXPECT_EQ(rig.highway.noteHits().back().midi->start, 4.0) << c.engine << ": the loop's first note, at the wrap";
        EXPECT_EQ(rig.highway.noteHits().back().accuracy, TimingAccuracy::perfect) << c.engine;
    }
}

// The largest distance of the clock from the track, in milliseconds, over the next stretch of
// real time; within a looped section, along the loop.
double worstClockError(Rig& rig, long long milliseconds)
{
    double worst = 0.0;
    for (long long i = 0; i < milliseconds; ++i) {
        rig.run(1);
        double error = rig.clock->highwayTimeNow() - rig.engine.position;
        if (rig.engine.sectionDuration > 0.0)
            error = std::remainder(error, rig.engine.sectionDuration);
        worst = std::max(worst, std::abs(error) * 1000.0);
    }
    return worst;
}

// Each timed report carries the moment its position was heard, and the clock runs on from that
// moment: reports that wait for a busy message thread, by the same or by changing amounts, or
// that arrive before their moment, keep the clock within a millisecond of the track while it
// plays, after a pause and resume and while a section loops.
TEST(HighwayClock, ReportsThatCarryTheirMomentKeepTheClockOnTheTrackHoweverLateTheyArrive)
{
    struct Case {
        const char* name;
        std::vector<int> delays;  // milliseconds each report takes to arrive, by turns
        double lead;  // milliseconds from the report to its moment
    };
    const Case cases[] = {{"5 ms late", {5}, 0.0},     {"30 ms late", {30}, 0.0},
                          {"120 ms late", {120}, 0.0}, {"5, 30 and 120 ms late by turns", {5, 30, 120}, 0.0},
                          {"3 ms early", {0}, 3.0},    {"early and late by turns", {120, 0, 30}, 3.0}};
    for (const Case& c : cases) {
        Rig rig(alternatingKickSnare(80), 45.0, NoteHighwayMode::practice);
        rig.replyLikeTheProgram();
        rig.engine.stampReports = [&rig] { return rig.scheduler.nowMilliseconds(); };
        rig.engine.reportLeadMilliseconds = c.lead;
        size_t sent = 0;
        rig.engine.reportDelay = [&c, &sent] { return runtime::Milliseconds(c.delays[sent++ % c.delays.size()]); };
        rig.showHighway();
        // The count-in, then the first report made while the track is heard reaches the app.
        rig.run(4000 + 400);
        EXPECT_LE(worstClockError(rig, 6000), 1.0) << c.name;

        rig.toggle();  // pause
        rig.run(700);
        rig.toggle();  // resume: a count-in, then on from there
        rig.run(4000 + 400);
        ASSERT_EQ(rig.playback.state(), PlaybackType::playing) << c.name;
        EXPECT_LE(worstClockError(rig, 6000), 1.0) << c.name << ", after the resume";

        // The section from 16 s to 20 s loops, chosen while the song plays before it: the song
        // plays into it and wraps twice.
        ASSERT_LT(rig.engine.position, 15.0) << c.name;
        rig.highway.changeMidiSection(rig.highway.getMidiSections()[4]);
        rig.run(400);
        ASSERT_EQ(rig.engine.sectionStart, 16.0) << c.name;
        EXPECT_LE(worstClockError(rig, 12000), 1.0) << c.name << ", looping";
        EXPECT_GE(rig.engine.position, 16.0) << c.name;
    }
}

// The count-in runs on its own beats' times, however late the engine's reports of where the song
// stands reach the app, and the report at play, made before the track is heard, is dated by the
// count-in's end: the highway neither stalls nor jumps back as they arrive.
TEST(HighwayClock, TheCountInAndThePlayAfterItKeepTheirTimesWhenReportsArriveLate)
{
    for (const int delay : {30, 120}) {
        Rig rig(alternatingKickSnare(16), 20.0);
        rig.replyLikeTheProgram(runtime::Milliseconds(delay));
        rig.engine.stampReports = [&rig] { return rig.scheduler.nowMilliseconds(); };
        rig.showHighway();
        const std::vector<std::pair<long long, double>> timeline = {{10, -3.99},  {500, -3.5}, {1000, -3.0}, {3999, -0.001},
                                                                    {4010, 0.01}, {4100, 0.1}, {4500, 0.5},  {6000, 2.0}};
        for (const auto& [at, expected] : timeline) {
            rig.run(at - rig.elapsed);
            EXPECT_NEAR(rig.clock->highwayTimeNow(), expected, 0.0015) << delay << " ms late, at " << at << " ms";
        }
    }
}

// A report that says nothing of its moment, or names one on another clock, sets the clock where
// it says at its arrival, as before.
TEST(HighwayClock, AReportWithoutAUsableMomentSetsTheClockWhereItSaysWhenItArrives)
{
    struct Case {
        const char* name;
        std::optional<double> momentFromSending;  // milliseconds; none: no moment
    };
    for (const Case& c :
         {Case{"no moment", std::nullopt}, Case{"a moment on another clock", -1.0e9}, Case{"a moment far ahead", 5000.0}}) {
        Rig rig(alternatingKickSnare(40), 22.0);
        rig.replyLikeTheProgram(runtime::Milliseconds(30));
        if (c.momentFromSending)
            rig.engine.stampReports = [&rig, &c] { return rig.scheduler.nowMilliseconds() + *c.momentFromSending; };
        rig.showHighway();
        rig.run(4000 + 1000);
        const double before = rig.duration.currentTime();
        while (rig.duration.currentTime() == before)
            rig.run(1);
        EXPECT_NEAR(rig.clock->highwayTimeNow(), rig.duration.currentTime(), 1e-9) << c.name;
        EXPECT_NEAR(rig.engine.position - rig.clock->highwayTimeNow(), 0.030, 1e-6) << c.name << ": 30 ms behind the track";
    }
}

TEST(HighwayClock, AStrokeIsJudgedWhenItsMidiInputReceivedItNotWhenABusyThreadDeliveredIt)
{
    // 240 bpm: the perfect window is 15.6 ms either side. The kick at 1 s is struck on time; the
    // stroke waits 10 ms for the message thread, which then stalls for 15 ms more.
    for (const bool stamped : {true, false}) {
        Rig rig(alternatingKickSnare(16, 240.0), 10.0);
        rig.showHighway();
        rig.run(4000 + 1000);
        ASSERT_NEAR(rig.engine.position, 1.0, 1e-9);
        const double struckAt = rig.scheduler.nowMilliseconds();
        rig.run(10 + 15);
        if (stamped)
            rig.engine.stampStrokes = [struckAt] { return struckAt; };
        rig.engine.strike(36, 96.0);
        ASSERT_FALSE(rig.highway.noteHits().empty());
        const NoteHit& hit = rig.highway.noteHits().back();
        EXPECT_EQ(hit.accuracy, stamped ? TimingAccuracy::perfect : TimingAccuracy::late)
            << (stamped ? "stamped" : "not stamped");
        EXPECT_NEAR(hit.hitTime, stamped ? 1.0 : 1.025, 1e-9);
    }
}

TEST(HighwayClock, AStampThatCannotBeTheStrokesReceiptIsIgnored)
{
    // A stamp from the future or from another clock: the stroke is judged at its arrival.
    for (const double offset : {+50.0, -1.0e9}) {
        Rig rig(alternatingKickSnare(16, 240.0), 10.0);
        rig.showHighway();
        rig.run(4000 + 1000);
        rig.engine.stampStrokes = [&rig, offset] { return rig.scheduler.nowMilliseconds() + offset; };
        rig.engine.strike(36, 96.0);
        ASSERT_FALSE(rig.highway.noteHits().empty());
        EXPECT_NEAR(rig.highway.noteHits().back().hitTime, 1.0, 1e-9) << offset;
    }
}

TEST(HighwayClock, TheCountInBeatsKeepTheirTimesWhenTheTimersFireLate)
{
    Rig rig(alternatingKickSnare(16), 20.0);
    LateTimers late(rig.scheduler, runtime::Milliseconds(7));
    rig.showHighway(&late);
    rig.run(4006);
    EXPECT_EQ(rig.playback.state(), PlaybackType::countdown);
    rig.run(1);
    EXPECT_EQ(rig.playback.state(), PlaybackType::playing) << "each beat 7 ms late, the last not 28 ms";
}

TEST(HighwayClock, SeeksWhilePausedWithAnEngineThatAnswersLaterGlideToTheLastOne)
{
    Rig rig(alternatingKickSnare(16), 200.0);
    rig.replyLikeTheProgram(runtime::Milliseconds(30));
    rig.showHighway();
    rig.toggle();
    rig.run(1200);
    rig.duration.updateProgress(100.0);
    rig.run(600);
    EXPECT_TRUE(rig.clock->isRunning()) << "gliding";
    rig.duration.updateProgress(50.0);  // a second seek during the glide, before the first one's report
    rig.run(10);
    EXPECT_TRUE(rig.duration.isSeeking()) << "the host has not answered yet";
    rig.run(4000);
    EXPECT_FALSE(rig.clock->isRunning());
    EXPECT_NEAR(rig.clock->highwayTime(), 50.0, 1e-9);
    EXPECT_NEAR(rig.engine.position, 50.0, 1e-9);
    EXPECT_FALSE(rig.duration.isSeeking());
}

TEST(HighwayClock, APerformanceEndsWithOneSummary)
{
    Rig rig(alternatingKickSnare(4), 3.0);
    int summaries = 0;
    auto counting = rig.highway.addListener([&] { summaries += rig.highway.summary().has_value() ? 1 : 0; });
    rig.showHighway();
    rig.run(8000);
    EXPECT_TRUE(rig.playback.isFinished());
    ASSERT_TRUE(rig.highway.summary().has_value());
    EXPECT_EQ(rig.highway.summary()->timingAccuracy.items[4].count, 4) << "nobody played";
    const int afterEnd = summaries;
    rig.playback.updateVolume(VolumeType::vocalTrack, 0.3);
    rig.engine.report();
    rig.run(500);
    EXPECT_EQ(summaries, afterEnd) << "built once per run";

    rig.highway.reset();
    rig.playback.reset();
    rig.duration.reset();
    rig.playback.playPressed(rig.highway);
    rig.run(8000);
    EXPECT_EQ(rig.highway.summary()->timingAccuracy.items[4].count, 4) << "a new run has its own summary";
}

TEST(HighwayClock, AScriptedPerformanceGivesExactlyTheScriptedCounts)
{
    const TestSong song = alternatingKickSnare(39);
    const std::set<size_t> skipped = {5, 12, 20, 33};
    const std::set<size_t> early = {8, 25};
    const std::set<size_t> late = {17};
    ScriptedPlayer player(song.drumNotes(), [&](size_t i, const TestSong::Event&) {
        StrokePlan plan;
        if (skipped.count(i))
            plan.offset.reset();
        else if (early.count(i))
            plan.offset = -0.05;
        else if (late.count(i))
            plan.offset = 0.05;
        return plan;
    });
    player.addExtraStroke({5.25, 45, 96.0});  // a low tom the song does not have

    Rig rig(song, 22.0);
    rig.engine.strokes = player.strokes();
    rig.showHighway();
    rig.run(4000 + 23000);

    ASSERT_TRUE(rig.playback.isFinished());
    ASSERT_TRUE(rig.highway.summary().has_value());
    EXPECT_EQ(rig.count(TimingAccuracy::perfect), 32);
    EXPECT_EQ(rig.count(TimingAccuracy::early), 2);
    EXPECT_EQ(rig.count(TimingAccuracy::late), 1);
    EXPECT_EQ(rig.count(TimingAccuracy::misplayed), 1);
    EXPECT_EQ(rig.count(TimingAccuracy::missed), 4);
    std::set<int> missedIds;
    for (const auto& hit : rig.highway.noteHits())
        if (hit.accuracy == TimingAccuracy::missed)
            missedIds.insert(hit.midi->id);
    EXPECT_EQ(missedIds, (std::set<int>{5, 12, 20, 33}));
    const auto& summary = *rig.highway.summary();
    EXPECT_EQ(summary.timingAccuracy.totalNotes, 39);
    EXPECT_NEAR(summary.timingAccuracy.perfectRatio, 32.0 / 39.0, 1e-12);
    EXPECT_EQ(summary.timingAccuracy.items[0].count, 7) << "longest streak: notes 26 to 32";
    EXPECT_NEAR(summary.grade, std::pow(std::pow(32.0 / 39.0, 3), 0.25), 1e-12);
}

}  // namespace
