// The host menu's commands on a song's real holders: the command table in every song state, the
// debounce on the manual clock, the section jumps and the exit-practice dialog's wait. The menu's
// reach outside the song's holders is recorded here; menu_app_actions_test runs the same commands
// through the app's own actions.
#include "recording_menu_actions.h"

#include "playalong/highway_fixture.h"

#include "state/duration_model.h"
#include "state/note_highway_clock.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "runtime/ManualScheduler.h"
#include "shell/menu_handler.h"

#include <gtest/gtest.h>

using namespace kelvanto;
using namespace kelvanto::testing;
using namespace std::chrono_literals;

namespace {

// Host commands and shell calls land in the same journal as the menu's other actions.
class JournalSongHost final : public RecordingSongHost {
public:
    explicit JournalSongHost(std::vector<std::string>& journal)
        : journal_(journal)
    {
    }

protected:
    // Overriding the base class's sink sends the host's lines into the list that the menu's
    // actions also write to. Their relative order becomes visible, so an expected text such as
    // "pauseSong, pausedSong, volumeSheet" also proves that the song pauses before the sheet
    // opens.
    void add(std::string line) override { journal_.push_back(std::move(line)); }

private:
    // Held by reference, so the list has to outlive this host; MenuWorld declares its journal
    // before the host for that reason.
    std::vector<std::string>& journal_;
};

// The order matters: the command table uses the enumerator's value as the index into a row's five
// expected texts, so a new state needs its column at the same place.
enum class Song { none, practicePaused, practicePlaying, performancePaused, performancePlaying };

const char* describe(Song song)
{
    switch (song) {
    case Song::none:
        return "no song";
    case Song::practicePaused:
        return "practice, paused";
    case Song::practicePlaying:
        return "practice, playing";
    case Song::performancePaused:
        return "performance, paused";
    case Song::performancePlaying:
        return "performance, playing";
    }
    // The switch covers the whole enum and has no default; this return is reached only by a value
    // outside it.
    return "";
}

// Sections start at 0, 10, 20 and 30 s; the song stands at 15 s of 60.
const std::vector<SongEvent> fourSections = {
    {0.0, 1, 100, 10.0}, {10.0, 4, 100, 10.0}, {20.0, 7, 100, 10.0}, {30.0, 10, 100, 30.0}};

// One menu with its song, rebuilt for each case so that no stamp, journal line or transport state
// carries over. Member order is part of the design: the clock and the journal come before what
// refers to them, and the song's models come last, so they are destroyed while the host and the
// clock still exist.
struct MenuWorld {
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    std::vector<std::string> journal;
    JournalSongHost host{journal};
    RecordingMenuActions actions{journal};
    // Passed with each click, even when there is no song and the three models below are null.
    NotesModel notes;
    MenuHandler handler{clock, actions};
    // These three stay null for Song::none, and click then hands the handler null pointers, which
    // is how the table's first column tests the menu without a song.
    std::unique_ptr<NoteHighwayModel> highway;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<DurationModel> duration;

    // The app started a while ago, so the first debounced command runs.
    explicit MenuWorld(Song song = Song::none)
    {
        clock.advance(1000ms);
        if (song != Song::none)
            open(song == Song::practicePaused || song == Song::practicePlaying ? NoteHighwayMode::practice
                                                                               : NoteHighwayMode::performance,
                 song == Song::practicePlaying || song == Song::performancePlaying);
    }

    // Builds the song at 15 s of 60 in the given mode. The position lies inside the section from
    // 10 to 20 s, so both section jumps have somewhere to go: 20 s forwards and 0 s backwards.
    void open(NoteHighwayMode mode, bool playing)
    {
        highway = makeHighway(host, fourSections, 120.0, mode);
        playback = std::make_unique<PlaybackModel>(mode, host, clock);
        duration = std::make_unique<DurationModel>(mode, host, clock);
        duration->timeUpdated({15.0, 60.0}, nullptr);
        if (playing) {
            // Pressing play only gets as far as the countdown, as the "pause play" rows show;
            // startPlaying is the step that takes the transport on to playing.
            playback->playPressed(*highway);
            playback->startPlaying();
        }
        // Drops the host calls made while setting up, so that an outcome starts with the first
        // thing the command itself did.
        journal.clear();
    }

    // Starts the command and then runs whatever is ready on the clock. The task goes back to the
    // test because it may still be waiting: "stop" in practice is not done until its dialog
    // closes.
    runtime::Task<void> click(const std::string& command, std::optional<std::string> value = std::nullopt)
    {
        auto task = handler.handleClick(command, std::move(value), highway.get(), playback.get(), duration.get(), &notes);
        clock.runUntilIdle();
        return task;
    }

    // What happened, then where the transport stands.
    std::string outcome() const
    {
        // Joins the journal with commas and adds the transport state if there is a song. A command
        // that did nothing on a paused song therefore gives " => paused", with its leading space,
        // and one that did nothing without a song gives an empty text.
        std::string text;
        for (const auto& line : journal)
            text += (text.empty() ? "" : ", ") + line;
        if (playback) {
            const auto state = playback->state();
            // Only paused and countdown are told apart by name; every other state reads as
            // playing.
            text += std::string(" => ") +
                (state == PlaybackType::paused          ? "paused"
                     : state == PlaybackType::countdown ? "countdown"
                                                        : "playing");
            if (playback->sectionView())
                text += " section view";
        }
        return text;
    }
};

struct CommandRow {
    const char* command;
    // The text of the key that was pressed, used by "drum key"; the other rows leave it empty.
    std::optional<std::string> value;
    // No song; practice paused, playing; performance paused, playing.
    std::array<const char*, 5> expected;
};

// Runs each row in a new world for each of the five states, so that neither the debounce nor an
// earlier command can influence a result.
TEST(MenuCommands, EachCommandInEverySongState)
{
    // From 15 s, "previous section" goes to 0 and not to 10, because it leaves the section that
    // contains the time instead of returning to its start. Section jumps act in practice only.
    // "stop" asks in practice but merely pauses a performance. The last row differs from "pause
    // play" in its capitals alone and does nothing, so commands are matched with case.
    const std::vector<CommandRow> rows = {
        {"drum key",
         "d",
         {"playNote 38", "playNote 38 => paused", "playNote 38 => playing", "playNote 38 => paused", "playNote 38 => playing"}},
        {"next section",
         {},
         {"", "setSongPosition 20 => paused", "pauseSong, pausedSong, setSongPosition 20 => paused", " => paused",
          " => playing"}},
        {"previous section",
         {},
         {"", "setSongPosition 0 => paused", "pauseSong, pausedSong, setSongPosition 0 => paused", " => paused", " => playing"}},
        {"toggle metronome",
         {},
         {"", "setVolume 2 1 => paused", "setVolume 2 1 => playing", "setVolume 2 1 => paused", "setVolume 2 1 => playing"}},
        {"pause play",
         {},
         {"", "resumedSong => countdown", "pauseSong, pausedSong, setSongPosition 15 => paused", "resumedSong => countdown",
          "pauseSong, pausedSong, setSongPosition 15 => paused"}},
        {"stop",
         {},
         {"", "pauseSong, pausedSong, setSongPosition 15, exitPracticeDialog => paused",
          "pauseSong, pausedSong, setSongPosition 15, exitPracticeDialog => paused", " => paused",
          "pauseSong, pausedSong, setSongPosition 15 => paused"}},
        {"open account",
         {},
         {"openWebsite", "openWebsite => paused", "openWebsite => playing", "openWebsite => paused", "openWebsite => playing"}},
        {"send email",
         {},
         {"sendEmail", "sendEmail => paused", "sendEmail => playing", "sendEmail => paused", "sendEmail => playing"}},
        {"open volume settings",
         {},
         {"", "volumeSheet => paused", "pauseSong, pausedSong, volumeSheet => paused", "volumeSheet => paused",
          "pauseSong, pausedSong, volumeSheet => paused"}},
        {"open tempo settings",
         {},
         {"", "tempoSheet => paused", "pauseSong, pausedSong, tempoSheet => paused", "tempoSheet => paused",
          "pauseSong, pausedSong, tempoSheet => paused"}},
        {"open section settings",
         {},
         {"", " => paused section view", "pauseSong, pausedSong => paused section view", " => paused section view",
          "pauseSong, pausedSong => paused section view"}},
        {"restart",
         {},
         {"", "setSongPosition 0, setSongSection 0 0, resumedSong => countdown",
          "pauseSong, pausedSong, setSongPosition 0, setSongSection 0 0, resumedSong => countdown",
          "setSongPosition 0, setSongSection 0 0, resumedSong => countdown",
          "pauseSong, pausedSong, setSongPosition 0, setSongSection 0 0, resumedSong => countdown"}},
        {"preferences",
         {},
         {"selectTab 3", "selectTab 3 => paused", "selectTab 3 => playing", "selectTab 3 => paused", "selectTab 3 => playing"}},
        {"Pause Play", {}, {"", " => paused", " => playing", " => paused", " => playing"}},
    };
    for (const auto& row : rows)
        for (Song song :
             {Song::none, Song::practicePaused, Song::practicePlaying, Song::performancePaused, Song::performancePlaying}) {
            MenuWorld world(song);
            const auto task = world.click(row.command, row.value);
            EXPECT_EQ(world.outcome(), row.expected[static_cast<size_t>(song)]) << row.command << ", " << describe(song);
        }
}

// The limit is strict: a gap of exactly 500 ms still drops the second command and 501 ms lets it
// through. "send email" suits this because it needs no song and ends within the click, so the gap
// is measured from its end.
TEST(MenuCommands, DebouncedCommandsRunOnlyMoreThan500msAfterTheLastCommandEnded)
{
    struct Case {
        std::chrono::milliseconds gap;
        bool secondRuns;
    };
    for (const Case c : {Case{0ms, false}, Case{499ms, false}, Case{500ms, false}, Case{501ms, true}}) {
        MenuWorld world;
        auto first = world.click("send email");
        world.clock.advance(c.gap);
        auto second = world.click("send email");
        EXPECT_EQ(world.journal.size(), c.secondRuns ? 2u : 1u) << c.gap.count() << " ms apart";
    }
}

// Builds its own handler because MenuWorld has already moved its clock past the debounce.
TEST(MenuCommands, TheFirstCommandWithin500msOfTheStartIsDropped)
{
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped(clock);
    std::vector<std::string> journal;
    RecordingMenuActions actions(journal);
    MenuHandler handler(clock, actions);
    clock.advance(500ms);
    auto early = handler.handleClick("preferences", {}, nullptr, nullptr, nullptr, nullptr);
    // A dropped command refreshes the stamp too, so the wait counts from the early click at 500
    // ms: this brings the clock to 1001 ms, one more than the limit.
    clock.advance(501ms);
    auto later = handler.handleClick("preferences", {}, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"selectTab 3"}));
}

// The table covers a real drum key, two texts that are no drum key, the metronome toggle and an
// unknown command; all of them have to leave a stamp behind.
TEST(MenuCommands, UndebouncedCommandsStillRefreshTheStamp)
{
    // A drum key, a key outside the table and the metronome toggle run at once, and the pause
    // that follows within 500 ms is dropped.
    for (const auto& [command, value] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"drum key", "f"}, {"drum key", "A"}, {"drum key", "x"}, {"toggle metronome", {}}, {"unknown", {}}}) {
        MenuWorld world(Song::practicePlaying);
        // Moves far away from the handler's start, so that only the stamp of the first click can
        // be the reason why the pause is dropped.
        world.clock.advance(1000ms);
        auto first = world.click(command, value);
        // Removes what the first command did; the expected " => playing" then means that the pause
        // sent nothing to the host and left the song running.
        world.journal.clear();
        world.clock.advance(400ms);
        auto second = world.click("pause play");
        EXPECT_EQ(world.outcome(), " => playing") << command << " " << value.value_or("");
    }
}

TEST(MenuCommands, PausePlayEvery300msRunsOnlyTheFirst)
{
    MenuWorld world(Song::practicePlaying);
    // The clicks come at 0, 300, 600, 900 and 1200 ms. If a dropped click left the stamp alone,
    // the one at 600 ms would be more than 500 ms after the first and would resume the song. It
    // stays paused because each dropped click starts the wait again.
    for (int i = 0; i < 5; ++i) {
        auto task = world.click("pause play");
        world.clock.advance(300ms);
    }
    EXPECT_EQ(world.outcome(), "pauseSong, pausedSong, setSongPosition 15 => paused");
}

TEST(MenuCommands, SectionJumpsFollowTheSectionThatContainsTheTime)
{
    // The first section starts at 5 s here, unlike in the shared song, so that there is a time
    // before any section.
    const std::vector<double> starts = {5, 10, 20, 30};
    struct Case {
        double time;
        // Indexes into the starts, not times; an empty value means there is no section to jump to.
        std::optional<size_t> next, previous;
    };
    const std::vector<Case> cases = {
        {0, 0, {}},  // before the first section
        {5, 1, {}},  // at the first section's start
        {7.5, 1, {}},  // inside the first section
        {10, 2, 0},  // exactly at a start
        {15, 2, 0},  // inside a middle section
        {25, 3, 1},  // inside the last but one
        {30, {}, 2},  // at the last start
        {100, {}, 2},  // past the last start: nothing to wrap around to
    };
    // The section that contains the time is the last one whose start is not after it, and the
    // jumps go one index up or down. At 10 s that is index 1, giving 2 and 0; at 100 s it is index
    // 3, giving nothing and 2. At 0 s no section contains the time, so the next one is index 0.
    for (const auto& c : cases) {
        EXPECT_EQ(MenuHandler::nextSection(starts, c.time), c.next) << c.time;
        EXPECT_EQ(MenuHandler::previousSection(starts, c.time), c.previous) << c.time;
    }
    // A song without sections gives no target in either direction.
    EXPECT_EQ(MenuHandler::nextSection({}, 3), std::nullopt);
    EXPECT_EQ(MenuHandler::previousSection({}, 3), std::nullopt);
}

TEST(MenuCommands, MetronomeToggleFlipsNotifiesAndSendsTheGain)
{
    MenuWorld world(Song::practicePaused);
    int notified = 0;
    auto listening = world.playback->addListener([&] { ++notified; });
    // The order of the gains below depends on this: from muted, the first toggle sends 1 and the
    // second sends 0.
    ASSERT_TRUE(world.playback->isMetronomeMuted());
    auto unmute = world.click("toggle metronome");
    EXPECT_FALSE(world.playback->isMetronomeMuted());
    // Follows at once without moving the clock, which works because the toggle is not debounced.
    auto mute = world.click("toggle metronome");
    EXPECT_TRUE(world.playback->isMetronomeMuted());
    EXPECT_EQ(world.journal, (std::vector<std::string>{"setVolume 2 1", "setVolume 2 0"}));
    // One notification for each toggle, so listeners hear of both changes.
    EXPECT_EQ(notified, 2);
}

TEST(MenuCommands, StopTwiceInPracticeShowsOneDialogAndExitLeavesTheSong)
{
    MenuWorld world(Song::practicePlaying);
    auto first = world.click("stop");
    // Puts the second "stop" beyond the debounce, so that it is the open dialog that turns it away
    // and not the timing.
    world.clock.advance(600ms);
    auto second = world.click("stop");
    // The second command ends at once instead of waiting along with the first, which still hangs
    // on the one dialog.
    EXPECT_TRUE(second.isDone());
    EXPECT_FALSE(first.isDone());
    EXPECT_EQ(world.actions.dialogs.size(), 1u);
    EXPECT_TRUE(world.handler.exitPracticeDialogVisible());

    // The stamp of the waiting "stop" is written when its dialog closes.
    world.clock.advance(2000ms);
    // Well after both clicks, so a stamp taken when either "stop" was clicked could not equal this
    // time.
    const auto closedAt = world.clock.now();
    world.journal.clear();
    world.actions.pressExit();
    world.clock.runUntilIdle();
    EXPECT_TRUE(first.isDone());
    EXPECT_FALSE(world.handler.exitPracticeDialogVisible());
    EXPECT_EQ(world.handler.lastKeyboardTimestamp(), closedAt);
    // The order counts: the play session ends and the song goes back to its start before the
    // play-along is left.
    EXPECT_EQ(world.outcome(), "endPlaySession, setSongPosition 0, setSongSection 0 0, leavePlayAlong => paused");
}

TEST(MenuCommands, CancelledExitDialogKeepsTheSongAndAllowsTheNextStop)
{
    // Starts paused, which shows that "stop" asks in practice even when there is nothing to pause.
    MenuWorld world(Song::practicePaused);
    auto first = world.click("stop");
    world.actions.cancel();
    world.clock.runUntilIdle();
    EXPECT_TRUE(first.isDone());
    EXPECT_EQ(std::count(world.journal.begin(), world.journal.end(), "leavePlayAlong"), 0);
    // The cancelled command wrote its stamp when the dialog closed, so the next one needs more
    // than 500 ms from that moment.
    world.clock.advance(600ms);
    auto second = world.click("stop");
    // A second dialog proves that cancelling also cleared the mark that keeps a repeated "stop"
    // from asking again.
    EXPECT_EQ(world.actions.dialogs.size(), 2u);
}

// A command that moves or changes the song closes "Exit Practice" first, as Cancel would, and then
// acts, so the question never stands over a song that plays again or has moved; the drum keys, the
// metronome and the links leave it standing.
TEST(MenuCommands, SongCommandsCloseTheExitQuestionFirstAndOthersLeaveIt)
{
    struct Case {
        const char* command;
        std::optional<std::string> value;
        bool closes;
    };
    for (const Case& c : {Case{"pause play", {}, true}, Case{"restart", {}, true}, Case{"next section", {}, true},
                          Case{"previous section", {}, true}, Case{"open tempo settings", {}, true},
                          Case{"open volume settings", {}, true}, Case{"open section settings", {}, true},
                          Case{"toggle metronome", {}, false}, Case{"drum key", "f", false}, Case{"open account", {}, false}}) {
        SCOPED_TRACE(c.command);
        MenuWorld world(Song::practicePlaying);
        auto stop = world.click("stop");
        ASSERT_TRUE(world.handler.exitPracticeDialogVisible());
        // Compared with the count after the click, so that closings made while "stop" itself ran
        // are not credited to the command under test.
        const int closingsBefore = world.actions.songDialogClosings;
        world.clock.advance(600ms);
        world.journal.clear();
        auto command = world.click(c.command, c.value);
        EXPECT_EQ(world.actions.songDialogClosings > closingsBefore, c.closes);
        // Closing the dialog also lets the waiting "stop" finish, and it finishes without leaving
        // the song; a command that leaves the dialog open keeps it waiting.
        EXPECT_EQ(stop.isDone(), c.closes);
        EXPECT_EQ(world.handler.exitPracticeDialogVisible(), !c.closes);
        EXPECT_EQ(std::count(world.journal.begin(), world.journal.end(), "leavePlayAlong"), 0) << "the song stays";
        // "stop" has already paused the song and the journal was cleared, so " => paused" is
        // exactly what a command without effect would give. "open section settings" passes through
        // its added "section view" even if it sends nothing to the host.
        EXPECT_NE(world.outcome(), " => paused") << "the command acted";
    }
}

TEST(MenuCommands, RestartAfterAFinishedPerformanceRunsANewRunThatEndsAndIsSummedUpAgain)
{
    MenuWorld world(Song::performancePlaying);
    // Not called again in this test, but it has to live through both runs, since it ties the
    // song's holders together while they play and finish.
    NoteHighwayClock highwayClock(*world.duration, *world.playback, *world.highway, world.notes, world.clock);
    // A position equal to the song's length is what finishes the performance.
    world.playback->timeUpdated({60.0, 60.0});
    ASSERT_TRUE(world.playback->isFinished());
    ASSERT_TRUE(world.highway->summary().has_value());
    world.journal.clear();

    auto toggle = world.click("toggle metronome");
    EXPECT_EQ(world.outcome(), " => paused") << "a finished performance plays no metronome";
    // The toggle did nothing to the song but still counts as a command, so without this wait the
    // restart would be dropped.
    world.clock.advance(600ms);
    auto restart = world.click("restart");
    EXPECT_FALSE(world.playback->isFinished());
    // A volume change has nothing to do with the end of a run, so it must not bring back a summary
    // while the new run has only begun.
    world.playback->updateVolume(VolumeType::vocalTrack, 0.3);
    EXPECT_FALSE(world.highway->summary().has_value()) << "no summary of the new, empty run";

    // The restart leaves the transport in its countdown; this takes the new run on to playing so
    // that it can reach the end.
    world.playback->startPlaying();
    world.journal.clear();
    world.playback->timeUpdated({60.0, 60.0});
    EXPECT_EQ(world.outcome(), "pauseSong, pausedSong => paused")
        << "the new run ends at the song's end, and the menu offers Resume";
    // Finishing has to work a second time: the restart must have cleared the finished state, or
    // the second arrival at 60 s would pass unnoticed.
    EXPECT_TRUE(world.playback->isFinished());
    EXPECT_TRUE(world.highway->summary().has_value());
}

// The navigator is looked for before anything else is touched: "stop" and the two sheet commands
// would otherwise pause the song and then have nowhere to show their page.
TEST(MenuCommands, WithoutTheNavigatorsTheirCommandsDoNothing)
{
    MenuWorld world(Song::practicePlaying);
    world.actions.rootNavigator = false;
    world.actions.sheetNavigator = false;
    for (const char* command : {"stop", "preferences", "open volume settings", "open tempo settings"}) {
        // Keeps each command clear of the debounce, so that the missing navigator is the reason
        // why nothing happens.
        world.clock.advance(600ms);
        auto task = world.click(command);
        EXPECT_TRUE(task.isDone()) << command;
    }
    // The journal is not cleared between the commands, so this one check covers all four.
    EXPECT_EQ(world.outcome(), " => playing");
}

}  // namespace
