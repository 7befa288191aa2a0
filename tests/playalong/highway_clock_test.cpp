// The highway clock and its triggers on the manual clock, against a simulated song engine that
// reports its position like the host (on play, seek and section change, every 200 ms while
// playing): the count-in, resuming, tempo, gliding seeks, pauses, judging at the arrival of each
// stroke, missed notes, the end of a performance, and a whole scripted run.
#include "simulated_song_engine.h"

#include "state/note_highway_clock.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "runtime/ManualScheduler.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvanto;
using namespace kelvanto::testing;

namespace {

constexpr int frameMilliseconds = 16;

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

    void showHighway()
    {
        clock = std::make_unique<NoteHighwayClock>(duration, playback, highway, notes, scheduler);
        scheduler.frame();  // the first frame presses play
    }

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

    const std::vector<std::pair<long long, double>> timeline = {
        {500, -3.5}, {1000, -3.0}, {1500, -2.5}, {2000, -2.0}, {3000, -1.0}, {3999, -0.001}, {4000, 0.0}, {4500, 0.5}, {6000, 2.0}};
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
    rig.playback.pausePressed();
    rig.run(200);
    rig.playback.playPressed(rig.highway);
    rig.run(300);
    EXPECT_EQ(rig.duration.countdownTick(), 2);
    rig.run(2000);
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
    EXPECT_NEAR(songTime - lastFrame, 0.015, 1e-9) << "the last frame lags by 15 ms, as long as the whole perfect window at 240 bpm";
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

TEST(HighwayClock, ASongLengthThatArrivesLateIsUsed)
{
    Rig rig(alternatingKickSnare(16), 0.0);
    rig.showHighway();
    rig.run(1000);
    rig.engine.loadTrack(20.0);
    rig.run(3500);
    EXPECT_EQ(rig.playback.state(), PlaybackType::playing);
    EXPECT_NEAR(rig.clock->highwayTimeNow(), 0.5, 1e-9);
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
