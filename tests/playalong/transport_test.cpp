// The transport holders: the end of the song in both modes, gains, seeks with and without the
// players' warm-up, position reports with loops, formatting, and delayed work after disposal.
#include "highway_fixture.h"

#include "state/duration_model.h"
#include "state/playback_model.h"
#include "runtime/ManualScheduler.h"
#include "services/analytics/analytics_controller.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvanto;
using namespace kelvanto::testing;
using namespace std::chrono_literals;

namespace {

// The transport holders on a scheduler that moves when a test advances it, so delays can be
// checked to the millisecond. Both kinds of holder send to the same recording host, whose list of
// calls therefore shows the order across them. A test usually clears that list and the counter
// after its setup, so that the expected values cover just the step under test.
struct Transport : ::testing::Test {
    runtime::ManualScheduler scheduler;
    RecordingSongHost host;
    // One kick at 1.0 s; a stroke(36) at 1.0 hits it.
    std::unique_ptr<NoteHighwayModel> highway = makeHighway(host, {{1.0, 36}});
    int notifications = 0;

    // The caller owns the model while the fixture keeps the subscription, and models made here add
    // to the same counter. A test that deletes its model early drops the subscriptions first.
    std::unique_ptr<PlaybackModel> playback(NoteHighwayMode mode)
    {
        auto model = std::make_unique<PlaybackModel>(mode, host, scheduler);
        subscriptions.push_back(model->addListener([this] { ++notifications; }));
        return model;
    }
    std::vector<runtime::Subscription> subscriptions;
};

TEST_F(Transport, APerformanceEndsOnceWhenAReportReachesTheTotal)
{
    auto model = playback(NoteHighwayMode::performance);
    model->startPlaying();
    host.calls.clear();
    notifications = 0;

    // A report lists the position, the total, the loop's start and the loop's length; a fifth
    // value may follow. Here 199.9 of 200 is not yet the end, and 200.0 is.
    model->timeUpdated({199.9, 200.0, 0.0, 0.0});
    EXPECT_FALSE(model->isFinished());
    model->timeUpdated({200.0, 200.0, 0.0, 0.0});
    EXPECT_TRUE(model->isFinished());
    EXPECT_EQ(model->state(), PlaybackType::paused);
    // The host may repeat the last report. The end has been handled by then, so the calls and the
    // single notification below must not double.
    model->timeUpdated({200.0, 200.0, 0.0, 0.0});
    // The program's song menu hears of the pause too: it offers "Resume" from now on.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pauseSong", "pausedSong"}));
    EXPECT_EQ(notifications, 1);
    // Far longer than the 50 ms after which a practice run rewinds.
    scheduler.advance(1s);
    EXPECT_EQ(host.calls.size(), 2u) << "no rewind in performance";
}

TEST_F(Transport, PracticeRewinds50msAfterTheEndAndShowsTheStart)
{
    auto model = playback(NoteHighwayMode::practice);
    DurationModel duration(NoteHighwayMode::practice, host, scheduler);
    model->startPlaying();
    host.calls.clear();
    notifications = 0;

    // The position may overshoot the total: 201 of 200 ends the run just as 200 would.
    model->timeUpdated({201.0, 200.0, 0.0, 0.0});
    // The time display gets the same report but shows the start at once, without waiting for the
    // rewind that the playback holder has scheduled.
    duration.timeUpdated({201.0, 200.0, 0.0, 0.0}, highway.get());
    EXPECT_EQ(duration.currentTime(), 0.0);
    EXPECT_EQ(duration.currentTimeFormatted(), "00:00");
    EXPECT_FALSE(model->isFinished());
    // The host has been told to pause, but the listeners hear nothing until the rewind has been
    // sent.
    EXPECT_EQ(notifications, 0);
    // One millisecond short of the delay: the two pause calls are out, the seek is not.
    scheduler.advance(49ms);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pauseSong", "pausedSong"})) << "the song menu says Resume, not Pause";
    scheduler.advance(1ms);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pauseSong", "pausedSong", "setSongPosition 0"}));
    EXPECT_EQ(notifications, 1);
}

TEST_F(Transport, ASongWithoutALengthHasNotEnded)
{
    auto model = playback(NoteHighwayMode::performance);
    // Position 0 has reached a total of 0, so a bare comparison would end the song before its
    // length is known.
    model->timeUpdated({0.0, 0.0, 0.0, 0.0});
    EXPECT_FALSE(model->isFinished());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Transport, GainsAreTwiceTheVolumeOrZeroWhileMuted)
{
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    auto model = playback(NoteHighwayMode::practice);
    EXPECT_TRUE(host.calls.empty()) << "creating the holder sends nothing";
    // The first number in a call is the track: 0 vocal, 1 instrumental, 2 metronome. A gain of 1
    // for the first two means a stored volume of 0.5.
    model->sendAllGains();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"setVolume 0 1", "setVolume 1 1", "setVolume 2 0"}))
        << "the metronome starts muted, and the host is told so";
    host.calls.clear();

    // In order: 0.8 is kept but 0 is sent while muted; unmuting sends 2 x 0.8 = 1.6; vocals send 2
    // x 0.25 = 0.5; muting the instrumental track sends 0, and so does its new volume of 0.9; the
    // toggle mutes the metronome again with 0.
    model->updateVolume(VolumeType::metronome, 0.8);  // stored while muted
    model->muteVolume(VolumeType::metronome, false);
    model->updateVolume(VolumeType::vocalTrack, 0.25);
    model->muteVolume(VolumeType::instrumentalTrack, true);
    model->updateVolume(VolumeType::instrumentalTrack, 0.9);
    model->toggleMetronome();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"setVolume 2 0", "setVolume 2 1.6", "setVolume 0 0.5", "setVolume 1 0", "setVolume 1 0",
                                        "setVolume 2 0"}));
    EXPECT_TRUE(model->isMetronomeMuted());
    EXPECT_EQ(notifications, 6) << "every change notifies, the metronome toggle too";
    // The three volume changes are logged, also those made while muted. Muting and the metronome
    // toggle leave no event.
    std::vector<std::string> names;
    for (const auto& event : events.events)
        names.push_back(event.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"metronome_volume_changed", "vocal_volume_changed", "instrumental_volume_changed"}));
}

TEST_F(Transport, PlayPauseAndToggleDriveHostAndShell)
{
    auto model = playback(NoteHighwayMode::performance);
    DurationModel duration(NoteHighwayMode::performance, host, scheduler);
    int dialogsClosed = 0;
    model->setPauseDialogCloser([&] { ++dialogsClosed; });
    // Played before the start, so that playPressed has an active hit to clear. The same hit must
    // survive in noteHits(), which keeps the run's history.
    highway->checkIfNoteHit(stroke(36), 1.0, nullptr);

    // Opens the section view, which playPressed then has to close.
    model->loopPressed();
    model->playPressed(*highway);
    EXPECT_EQ(model->state(), PlaybackType::countdown);
    EXPECT_FALSE(model->sectionView());
    EXPECT_TRUE(highway->activeNoteHits().empty());
    EXPECT_EQ(highway->noteHits().size(), 1u);
    // Ends the count-in. The host gets "playSong" here, not when play is pressed, where it gets
    // "resumedSong".
    model->startPlaying();
    duration.timeUpdated({12.5, 200.0, 0.0, 0.0}, highway.get());
    // The first toggle pauses. The second resumes and seeks back to the 12.5 s last reported, so
    // the count-in leads to the place where the player stopped.
    model->togglePressed(duration, *highway);
    model->togglePressed(duration, *highway);
    EXPECT_EQ(dialogsClosed, 1);
    EXPECT_EQ(
        host.calls,
        (std::vector<std::string>{"resumedSong", "playSong", "pauseSong", "pausedSong", "setSongPosition 12.5", "resumedSong"}));

    // The finished run is also in the paused state, where a toggle would normally resume it.
    model->timeUpdated({200.0, 200.0, 0.0, 0.0});
    host.calls.clear();
    model->togglePressed(duration, *highway);
    EXPECT_TRUE(host.calls.empty()) << "a finished performance ignores the toggle";
    EXPECT_EQ(dialogsClosed, 1);
}

TEST_F(Transport, ResetPausesTheHostOnlyWhenItWasPlaying)
{
    auto model = playback(NoteHighwayMode::performance);
    model->playPressed(*highway);
    host.calls.clear();
    notifications = 0;
    model->reset();
    EXPECT_TRUE(host.calls.empty()) << "during the count-in the host was not playing";
    model->startPlaying();
    host.calls.clear();
    model->reset();
    EXPECT_EQ(host.calls, std::vector<std::string>{"pauseSong"});
    EXPECT_EQ(model->state(), PlaybackType::paused);
    EXPECT_EQ(notifications, 1) << "only startPlaying notified";

    DurationModel duration(NoteHighwayMode::performance, host, scheduler);
    // Gives the reset something to clear: a position, a loop from 10 s and a count-in tick. The
    // null highway shows that a report can be taken without one.
    duration.timeUpdated({12.0, 200.0, 10.0, 5.0}, nullptr);
    duration.updateCountdown(2);
    duration.reset();
    EXPECT_EQ(duration.currentTime(), 0.0);
    EXPECT_FALSE(duration.sectionStart().has_value());
    EXPECT_FALSE(duration.countdownTick().has_value());
    EXPECT_EQ(host.calls.back(), "setSongPosition 0");
}

TEST_F(Transport, SeeksWarmThePlayersUpAfterLongJumpsWhereThePlatformNeedsIt)
{
    // The jump has to be longer than 30 s: 10 to 45 is 35 s and warms up, 10 to 40 is exactly 30 s
    // and does not. Where the platform does not ask for it, the length of the jump makes no
    // difference.
    struct Case {
        bool platformNeedsWarmUp;
        double from;
        double to;
        bool warmsUp;
    };
    for (const Case& c : {Case{true, 10.0, 45.0, true}, Case{true, 10.0, 40.0, false}, Case{false, 10.0, 45.0, false}}) {
        host.calls.clear();
        DurationModel duration(NoteHighwayMode::performance, host, scheduler, c.platformNeedsWarmUp);
        duration.timeUpdated({c.from, 200.0, 0.0, 0.0}, nullptr);
        duration.updateProgress(c.to);
        EXPECT_TRUE(duration.isSeeking());
        EXPECT_EQ(duration.currentTime(), c.to);
        // The steps add up to 499, 500, 3499 and 3500 ms: the warm-up starts 500 ms after the seek
        // and ends 3000 ms later, each checked one millisecond before and on time.
        scheduler.advance(499ms);
        EXPECT_EQ(host.calls.size(), 1u);
        scheduler.advance(1ms);
        scheduler.advance(2999ms);
        EXPECT_EQ(host.calls.size(), c.warmsUp ? 2u : 1u);
        scheduler.advance(1ms);
        const std::vector<std::string> expected = c.warmsUp
            ? std::vector<std::string>{"setSongPosition " + RecordingSongHost::number(c.to), "warmup", "endWarmup"}
            : std::vector<std::string>{"setSongPosition " + RecordingSongHost::number(c.to)};
        EXPECT_EQ(host.calls, expected);
        // Time alone does not end the seek; the next position report does.
        duration.timeUpdated({c.to, 200.0, 0.0, 0.0}, nullptr);
        EXPECT_FALSE(duration.isSeeking());
    }
}

TEST_F(Transport, DelayedWorkDoesNothingOnceItsHolderIsGone)
{
    auto duration = std::make_unique<DurationModel>(NoteHighwayMode::performance, host, scheduler, true);
    // From 0 to 100 is a long jump, so a warm-up is now pending. The finished practice run below
    // leaves its 50 ms rewind pending as well.
    duration->updateProgress(100.0);
    auto model = playback(NoteHighwayMode::practice);
    model->timeUpdated({200.0, 200.0, 0.0, 0.0});
    // Drops what was sent at once, the seek and the pause, so that any call left at the end came
    // from delayed work.
    host.calls.clear();
    duration.reset();
    subscriptions.clear();
    model.reset();
    // Past the rewind at 50 ms and the whole warm-up, which would end at 3.5 s.
    scheduler.advance(5s);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Transport, ALoopThatJumpsBackLetsItsNotesBePlayedAgain)
{
    DurationModel duration(NoteHighwayMode::practice, host, scheduler);
    highway->checkIfNoteHit(stroke(36), 1.0, nullptr);
    // The loop runs from 0.5 to 2.0. Going forward to 1.8 leaves the played note active, so it
    // cannot be hit twice in one pass.
    duration.timeUpdated({1.8, 200.0, 0.5, 1.5}, highway.get());
    EXPECT_EQ(highway->activeNoteHits().size(), 1u);
    // 0.6 is behind 1.8: the jump back is recognised from the positions, and the active hits are
    // dropped.
    duration.timeUpdated({0.6, 200.0, 0.5, 1.5}, highway.get());
    EXPECT_TRUE(highway->activeNoteHits().empty());
    EXPECT_EQ(duration.sectionStart(), 0.5);
    EXPECT_EQ(duration.sectionDuration(), 1.5);
    // A start and length of 0 mean that there is no loop.
    duration.timeUpdated({0.7, 200.0, 0.0, 0.0}, highway.get());
    EXPECT_FALSE(duration.sectionStart().has_value());
}

// A report's fifth value is the moment its position was heard; a report without one (or with one
// that is not a number), a practice run's end that shows the start, and the player's own seek
// leave no moment.
TEST_F(Transport, AReportKeepsTheMomentItsPositionWasHeardUntilAReportOrSeekWithoutOne)
{
    DurationModel duration(NoteHighwayMode::practice, host, scheduler);
    duration.timeUpdated({12.0, 200.0, 0.0, 0.0, 5000.25}, nullptr);
    EXPECT_EQ(duration.heardAt(), 5000.25);
    EXPECT_EQ(duration.currentTime(), 12.0);
    duration.timeUpdated({12.2, 200.0, 0.0, 0.0}, nullptr);
    EXPECT_FALSE(duration.heardAt().has_value());
    // A NaN counts as no moment at all and must not be kept as a value.
    duration.timeUpdated({12.4, 200.0, 0.0, 0.0, std::nan("")}, nullptr);
    EXPECT_FALSE(duration.heardAt().has_value());
    // The end of a practice run shows 0 instead of the reported 200, so the moment 9000 would
    // belong to a position that is not shown.
    duration.timeUpdated({200.0, 200.0, 0.0, 0.0, 9000.0}, nullptr);
    EXPECT_EQ(duration.currentTime(), 0.0);
    EXPECT_FALSE(duration.heardAt().has_value());
    // Sets a moment again, so that the seek has one to remove.
    duration.timeUpdated({13.0, 200.0, 0.0, 0.0, 9100.0}, nullptr);
    duration.updateProgress(40.0);
    EXPECT_FALSE(duration.heardAt().has_value());
}

TEST_F(Transport, TimesShowWithinTheLoop)
{
    DurationModel duration(NoteHighwayMode::performance, host, scheduler);
    struct Case {
        std::vector<double> report;
        const char* current;
        const char* remaining;
    };
    // 75 in a loop from 60 lasting 30 is 15 s in with 15 s to go. Without a loop the whole song
    // counts: 7.4 of 180 leaves 172.6, shown as 02:52. Both times are cut to whole seconds, so
    // here they add up to 2:59 rather than 3:00.
    const std::vector<Case> cases = {
        {{75.0, 200.0, 60.0, 30.0}, "00:15", "-00:15"},
        {{7.4, 180.0, 0.0, 0.0}, "00:07", "-02:52"},
        {{0.0, 200.0, 0.0, 0.0}, "00:00", "-03:20"},
    };
    for (const auto& c : cases) {
        duration.timeUpdated(c.report, nullptr);
        EXPECT_EQ(duration.currentTimeFormatted(), c.current);
        EXPECT_EQ(duration.timeRemainingFormatted(), c.remaining);
    }
}

}  // namespace
