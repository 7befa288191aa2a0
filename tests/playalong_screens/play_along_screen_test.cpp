// The play-along screen on the manual clock: its life (registration, song stop, the sensors'
// flag, back refusal), the results once per performance after the upload, the pause dialog (one
// for two notifications, the song menu's play closing only it, Quit after a slow upload, Restart's
// order), the left pane, the transport, the counters and the song menu's sheets.
#include "support/find_button.h"
#include "support/mouse_events.h"
#include "support/play_along_world.h"
#include "support/results_stand_in_page.h"

#include "screens/app/app_menu_actions.h"
#include "screens/app/navigator_keys.h"
#include "screens/playalong/highway_bottom_widget.h"
#include "screens/playalong/highway_left_widget.h"
#include "screens/playalong/results_page_factory.h"
#include "screens/playalong/scoring_widget.h"
#include "screens/playalong/play_along_app_views.h"
#include "services/native_messaging.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/pause_dialog.h"
#include "widgets/highway/note_highway_area.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/page_scaffold.h"
#include "widgets/scrubbers/song_scrubber_widget.h"
#include "widgets/top_bar.h"

#include "runtime/Curves.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

// Sends a press and a release at the component's centre straight to its handlers. No hit test
// takes part, so a component lying on top would not stop it.
void tap(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(mouseEventAt(component, centre));
    component.mouseUp(mouseEventAt(component, centre));
}

// The window's navigator with a page under the play-along screen, as the level page leaves it.
class PlayAlongScreenTest : public ::testing::Test {
protected:
    // Builds the state the level page leaves behind: the song's holders registered, a plain page
    // at the bottom of the navigator and the play-along on top. The registry is shared by the
    // whole process, so it is emptied before this world's holders go in.
    explicit PlayAlongScreenTest(NoteHighwayMode mode = NoteHighwayMode::performance)
        : world(mode)
    {
        hostMessageReferences() = {};
        registerSongHolders(*world.highway, *world.playback, *world.duration);
        root.setBounds(0, 0, 831, 751);
        root.setInitialRoute(std::make_unique<ApplePageRoute>(std::make_unique<juce::Component>(), false));
        // The reference has to be taken before the next line moves the world's screen into its
        // route, which owns it from then on.
        screen = &world.makeScreen();
        static_cast<void>(root.push(std::make_unique<ApplePageRoute>(std::move(world.screen), true)));
        // Lets the push finish. The screen begins its count-in by itself, so these 600 ms already
        // count towards it.
        world.run(600);
    }
    // Undoes what outlives a test: a replaced results factory, whose lambda refers to the test's
    // local variables, and the registered holders, which are about to be destroyed with the world.
    ~PlayAlongScreenTest() override
    {
        resultsPageFactory() = testing_support::makeStandInResultsPage;
        hostMessageReferences() = {};
    }

    HighwayBottomWidget& bottom() { return screen->leftWidget().bottom(); }
    // True while the page is showing and a route still holds it; either one alone would not tell
    // that the play-along is in place.
    bool screenShown() const { return root.isShowingPage(*screen) && root.routeHolding(*screen) != nullptr; }
    // Counts exact matches, arguments included: "setSongPosition 0" does not match a seek
    // elsewhere.
    int hostCount(const std::string& call) const
    {
        return static_cast<int>(std::count(world.host.calls.begin(), world.host.calls.end(), call));
    }
    // Calls since the mark.
    std::vector<std::string> callsSince(size_t mark) const
    {
        // The mark is an earlier size of the call list, so the list must not be cleared between
        // taking the mark and reading here.
        return {world.host.calls.begin() + static_cast<long>(mark), world.host.calls.end()};
    }

    // The world is declared before the navigator, so the navigator goes first and takes the screen
    // with it while the clock and the holders are still alive.
    PlayAlongWorld world;
    Navigator root{world.clock};
    // Not an owner: the route deletes the screen, and the pointer must not be followed once that
    // route has gone.
    PlayAlongScreen* screen = nullptr;
};

// The same world in practice mode, which has the transport, the loop and the sheets but no grade
// bar and no pause dialog.
class PracticeScreenTest : public PlayAlongScreenTest {
protected:
    PracticeScreenTest()
        : PlayAlongScreenTest(NoteHighwayMode::practice)
    {
    }
};

// ---- the screen's life ----

TEST_F(PlayAlongScreenTest, GoingAwayStopsTheSongClearsItsRegistrationAndTheSensorsFlag)
{
    EXPECT_TRUE(world.kit.sensors.playAlong);
    EXPECT_EQ(PlayAlongScreen::current(), screen);
    EXPECT_EQ(root.maybePop(), Navigator::PopResult::refused) << "back navigation never closes the play-along";
    ASSERT_TRUE(screenShown());

    // Unlike back navigation, the screen's own close is accepted. The clean-up checked below comes
    // after the exit, hence the clock run.
    ASSERT_TRUE(screen->close());
    world.run(1000);
    EXPECT_FALSE(root.isShowingPage(*screen));
    EXPECT_EQ(hostMessageReferences().noteHighwayModel, nullptr);
    EXPECT_EQ(hostMessageReferences().playbackModel, nullptr);
    EXPECT_EQ(hostMessageReferences().durationModel, nullptr);
    EXPECT_EQ(hostCount("stopSong"), 1);
    EXPECT_FALSE(world.kit.sensors.playAlong);
    EXPECT_EQ(PlayAlongScreen::current(), nullptr);
}

TEST_F(PlayAlongScreenTest, AnOldScreenGoingAfterANewSongRegisteredLeavesTheNewSongAlone)
{
    RecordingSongHost newHost;
    NoteHighwayModel newHighway(NoteHighwayMode::performance, Course{}, worldChapter(), worldDifficulty(), newHost);
    PlaybackModel newPlayback(NoteHighwayMode::performance, newHost, world.clock);
    DurationModel newDuration(NoteHighwayMode::performance, newHost, world.clock);
    // Replaces the registration while the old screen is still open, as happens when a song starts
    // before the last one has left.
    registerSongHolders(newHighway, newPlayback, newDuration);

    screen->close();
    world.run(1000);
    // The old screen may clear the registry and stop the song only where the registered holders
    // are its own. Clearing blindly would cut the new song off from the host's messages.
    EXPECT_EQ(hostMessageReferences().noteHighwayModel, &newHighway);
    EXPECT_EQ(hostMessageReferences().playbackModel, &newPlayback);
    EXPECT_EQ(hostMessageReferences().durationModel, &newDuration);
    EXPECT_EQ(hostCount("stopSong"), 0) << "the new song keeps playing";
}

TEST_F(PlayAlongScreenTest, TheEndOfAPerformanceOpensTheResultsOnceAfterTheUpload)
{
    // The test decides when the upload ends, which lets it look at the screen while the upload is
    // pending.
    runtime::Completer<void> upload;
    int uploads = 0;
    std::optional<NoteHighwaySummary> uploadedSummary;
    world.calculateAchievements = [&](NoteHighwayModel&, std::optional<NoteHighwaySummary> summary) {
        ++uploads;
        uploadedSummary = std::move(summary);
        return upload.task();
    };
    int pagesMade = 0;
    resultsPageFactory() = [&](const NoteHighwaySummary& summary, ResultsPageActions actions) {
        ++pagesMade;
        return testing_support::makeStandInResultsPage(summary, std::move(actions));
    };

    // Through the count-in, then the song to its end.
    world.run(4100);
    // Stops at 15.8 of 16 s, so the end comes from the one report sent by hand below.
    world.playSongTime(0.0, 15.8);
    ASSERT_FALSE(world.playback->isFinished());
    world.duration->timeUpdated({16.0, 16.0, 0.0, 0.0}, world.highway);
    // Two values are enough for a report when there is no loop.
    world.playback->timeUpdated({16.0, 16.0});
    world.run(100);
    ASSERT_TRUE(world.playback->isFinished());
    ASSERT_TRUE(world.highway->summary().has_value());
    // More notifications while the upload runs start nothing more.
    world.playback->timeUpdated({16.0, 16.0});
    world.highway->notifyObservers();
    world.run(1000);
    EXPECT_EQ(uploads, 1);
    ASSERT_TRUE(uploadedSummary.has_value()) << "the performance's upload carries its summary";
    EXPECT_EQ(pagesMade, 0) << "the finished highway stays while the upload runs";
    EXPECT_TRUE(screenShown());
    EXPECT_EQ(screen->scoreColumn().getAlpha(), 0.0f) << "the counters have faded out";

    // From here the results may open. The route count stays at 2 because they take the
    // play-along's place instead of lying over it.
    upload.complete();
    world.run(1000);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(pagesMade, 1);
    EXPECT_EQ(root.routeCount(), 2u) << "the results replace the play-along";
    EXPECT_EQ(hostMessageReferences().noteHighwayModel, nullptr);
}

// ---- the pause dialog ----

TEST_F(PlayAlongScreenTest, TwoPausedNotificationsOpenOneDialogAndTheMenusPlayClosesOnlyIt)
{
    // Long enough for the count-in to end, so the song is playing when it is paused.
    world.run(4100);
    world.playback->pausePressed();
    // Pressed twice: two more notifications while paused, and the section view is closed again as
    // before.
    world.playback->loopPressed();  // another notification while paused
    world.playback->loopPressed();
    world.run(400);
    ASSERT_TRUE(bottom().isPauseDialogOpen());
    EXPECT_EQ(root.routeCount(), 3u) << "the page, the play-along and one dialog";
    auto* dialog = bottom().pauseDialog();
    ASSERT_NE(dialog, nullptr);

    // "pause play" from the song menu: play again, closing the dialog and nothing else.
    world.playback->togglePressed(*world.duration, *world.highway);
    world.run(400);
    // Resuming goes through a new count-in, not straight to playing.
    EXPECT_EQ(world.playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(bottom().isPauseDialogOpen());
    EXPECT_EQ(root.routeCount(), 2u);
    EXPECT_TRUE(screenShown());
}

TEST_F(PlayAlongScreenTest, EscapeOnThePauseDialogResumesLikeItsResumeButton)
{
    world.run(4100);
    world.playback->pausePressed();
    world.run(400);
    ASSERT_TRUE(bottom().isPauseDialogOpen());
    // Taken after the pause, so the calls compared later begin with the resume.
    const auto mark = world.host.calls.size();

    // Twice, as an impatient player would: one count-in.
    root.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    // The dialog is already on its way out when this arrives. It must neither start a second
    // count-in nor close the play-along, which is the next route down.
    root.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    world.run(400);
    EXPECT_EQ(world.playback->state(), PlaybackType::countdown) << "the song counts in again";
    EXPECT_FALSE(bottom().isPauseDialogOpen());
    EXPECT_EQ(root.routeCount(), 2u) << "the dialog has gone and the play-along stays";
    const auto calls = callsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resumedSong"), 1);
    // The count-in has to run to its end as well; a dialog closed without a working resume would
    // leave the song waiting.
    world.run(4100);
    EXPECT_EQ(world.playback->state(), PlaybackType::playing);
}

TEST_F(PlayAlongScreenTest, AFinishedPerformanceOpensNoDialogAndIgnoresTheMenusToggle)
{
    world.run(4100);
    // The time display gets the last report before the playback holder, because the end of the
    // song sets off the screen's work.
    world.duration->timeUpdated({16.0, 16.0, 0.0, 0.0}, world.highway);
    world.playback->timeUpdated({16.0, 16.0});
    world.run(200);
    ASSERT_TRUE(world.playback->isFinished());
    // The finished run is paused too, so the dialog cannot go by the paused state alone.
    EXPECT_FALSE(bottom().isPauseDialogOpen());
    const auto routes = root.routeCount();
    world.playback->togglePressed(*world.duration, *world.highway);
    // Read before the clock runs on: the finished screen makes way for what follows it.
    EXPECT_EQ(world.playback->state(), PlaybackType::paused);
    world.run(400);
    EXPECT_EQ(root.routeCount(), routes) << "nothing is closed";
}

TEST_F(PlayAlongScreenTest, QuitWaitsForASlowUploadThenClosesTheDialogAndThePlayAlong)
{
    runtime::Completer<void> upload;
    // Keeps the summary of each upload, so both the number of uploads and the missing summary can
    // be checked.
    std::vector<std::optional<NoteHighwaySummary>> uploads;
    world.calculateAchievements = [&](NoteHighwayModel&, std::optional<NoteHighwaySummary> summary) {
        uploads.push_back(std::move(summary));
        return upload.task();
    };
    world.run(4100);
    // One played note, so that clearing the run too early would show in the hit count.
    world.strike(42, 0.0);
    world.playback->pausePressed();
    world.run(400);
    const auto played = world.highway->noteHits().size();
    ASSERT_GT(played, 0u);
    auto* dialog = dynamic_cast<PauseDialog*>(bottom().pauseDialog());
    ASSERT_NE(dialog, nullptr);
    // Quit starts the upload and waits for it. Until it ends, the routes, the run and the song's
    // state must stay as they are, since the upload still works on the run.
    tap(dialog->quitButton());
    world.run(600);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_FALSE(uploads.front().has_value()) << "a quit has no summary";
    EXPECT_EQ(root.routeCount(), 3u) << "the dialog and the play-along stay while the upload runs";
    EXPECT_FALSE(world.courses.isSongEnded());
    EXPECT_EQ(world.highway->noteHits().size(), played) << "the run is cleared only after its upload";

    upload.complete();
    world.run(1200);
    // Two routes go together, the dialog and the play-along; the page underneath is the one left.
    EXPECT_EQ(root.routeCount(), 1u) << "the dialog and the play-along are closed";
    EXPECT_TRUE(world.courses.isSongEnded());
}

TEST_F(PlayAlongScreenTest, RestartSeeksToTheStartClearsTheScoreAndCountsIn)
{
    world.run(4100);
    // Stops at 2 s, below the 4 s under which the count-in itself seeks to the start, so that seek
    // turns up as the second "setSongPosition 0".
    world.playSongTime(0.0, 2.0);
    world.strike(42, 2.25);
    world.playback->pausePressed();
    world.run(400);
    ASSERT_TRUE(bottom().isPauseDialogOpen());
    const auto mark = world.host.calls.size();
    bottom().restart();
    world.run(400);
    // The seek, the score's reset (which ends any loop), then play: the count-in, which seeks to the
    // start itself below 4 s.
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"setSongPosition 0", "setSongSection 0 0", "setSongPosition 0", "resumedSong"}));
    EXPECT_TRUE(world.highway->noteHits().empty());
    EXPECT_EQ(world.playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(bottom().isPauseDialogOpen());
    EXPECT_EQ(screen->counters().item(TimingAccuracy::perfect).count(), 0);
}

// ---- the layout ----

TEST_F(PlayAlongScreenTest, PerformanceShowsTheGradeBarInTheWideColumnAndNoPaneItems)
{
    // The pane on the left takes 376 of the 1400 units, which leaves 1024 for the highway. The
    // score column is centred in that rest, at 376 + 512 = 888.
    root.setBounds(0, 0, 1400, 900);
    world.run(100);
    EXPECT_NE(screen->gradeBar(), nullptr);
    EXPECT_EQ(screen->scoreColumn().getWidth(), 616);
    EXPECT_EQ(screen->scoreColumn().getBounds().getCentreX(), 376 + (1400 - 376) / 2);
    EXPECT_EQ(screen->highwayArea().getX(), 376);
    auto* bar = screen->leftWidget().scaffold().topBar();
    ASSERT_NE(bar, nullptr);
    // Without a leading style and a trailing title the top bar offers neither an exit nor a score
    // reset during a performance.
    EXPECT_FALSE(screen->leftWidget().scaffold().options().leadingStyle.has_value());
    EXPECT_FALSE(screen->leftWidget().scaffold().options().trailingTitle.has_value());
    EXPECT_EQ(screen->leftWidget().title(), "Chapter 3 - Moderate");
    EXPECT_EQ(screen->leftWidget().bannerText(), "PERFORMANCE MODE");
    EXPECT_EQ(screen->leftWidget().bottom().controls().rowHeight(), 1.0f) << "no transport in performance";
}

TEST_F(PracticeScreenTest, TheTempoShownIsTheSongsOwnCutToAWholeNumber)
{
    // The chapter's record says 96.5 bpm; the left pane goes by the tempo the song's file gives.
    ASSERT_EQ(world.highway->chapter().bpm, 96.5);
    EXPECT_EQ(screen->leftWidget().tempoText(), "Tempo: 120 BPM");
    // 60000000 / 666667 microseconds per beat: a file's 90 bpm.
    const std::pair<double, const char*> cases[] = {
        {72.0, "Tempo: 72 BPM"}, {96.5, "Tempo: 96 BPM"}, {84.99, "Tempo: 84 BPM"}, {60000000.0 / 666667.0, "Tempo: 90 BPM"}};
    for (const auto& [songBpm, shown] : cases) {
        world.highway->sendBpmTempo(songBpm);
        EXPECT_EQ(screen->leftWidget().tempoText(), shown) << songBpm << " bpm in the file";
    }
    // The player's practice tempo is the sheet's; the song's own stays in the pane.
    world.highway->changeBpmTempo(60.0);
    EXPECT_EQ(screen->leftWidget().tempoText(), "Tempo: 90 BPM");
}

TEST_F(PracticeScreenTest, PracticeHasTheNarrowColumnWithoutGradeBarAndTheTransportUnfoldsWhilePaused)
{
    root.setBounds(0, 0, 1400, 900);
    world.run(100);
    EXPECT_EQ(screen->gradeBar(), nullptr);
    // Narrower than the 616 of a performance in the same window.
    EXPECT_EQ(screen->scoreColumn().getWidth(), 521);
    EXPECT_EQ(screen->leftWidget().bannerText(), "PRACTICE MODE");
    EXPECT_EQ(screen->leftWidget().scaffold().options().trailingTitle, juce::String("Reset Score"));

    auto& controls = bottom().controls();
    world.run(4100);
    EXPECT_EQ(controls.rowHeight(), 1.0f) << "folded while counting in and playing";
    world.playback->pausePressed();
    // Halfway through the 300 ms, so the height lies strictly between folded, 1, and open, 94.
    world.run(150);
    EXPECT_GT(controls.rowHeight(), 1.0f);
    EXPECT_LT(controls.rowHeight(), 94.0f) << "it unfolds over 300 ms";
    world.run(200);
    EXPECT_EQ(controls.rowHeight(), 94.0f);
    EXPECT_EQ(controls.metronomeButton()->key(), PlaybackControls::metronomeKey) << "the metronome starts muted";
    world.playback->muteVolume(VolumeType::metronome, false);
    // Read without moving the clock: the button changes with the notification, not with an
    // animation.
    EXPECT_EQ(controls.metronomeButton()->key(), PlaybackControls::selectedMetronomeKey);
    // Choosing a section selects the loop button even though nobody pressed it.
    world.highway->changeMidiSection(world.highway->getMidiSections().front());
    EXPECT_EQ(controls.loopButton()->key(), PlaybackControls::selectedLoopKey);
    EXPECT_FALSE(bottom().isPauseDialogOpen()) << "practice pauses without a dialog";
}

TEST(HighwayLeftWidget, ThePaneIsTallOnlyWithRoomForACoverAbove120)
{
    struct Case {
        int bodyHeight;
        bool sectionView;
        int space;
    };
    // The rest of the pane takes 685: 805 - 685 = 120 and 806 - 685 = 121, on either side of the
    // limit. The section strip takes 32 more, so 838 - 685 - 32 = 121 and 837 gives 120.
    for (const auto& c : {Case{703, false, 18}, Case{805, false, 120}, Case{806, false, 121}, Case{838, true, 121},
                          Case{837, true, 120}, Case{1000, false, 315}})
        EXPECT_EQ(HighwayLeftWidget::coverSpace(c.bodyHeight, c.sectionView), c.space) << c.bodyHeight;
}

TEST_F(PracticeScreenTest, ThePaneSwitchesToTheShortLayoutWhenTheSectionStripTakesItsRoom)
{
    // A body of 806 units leaves a cover of 121: tall; the strip takes 32.
    const int chrome = 751 - screen->leftWidget().scaffold().child().getHeight();
    root.setBounds(0, 0, 1400, 806 + chrome);
    world.run(100);
    ASSERT_EQ(screen->leftWidget().scaffold().child().getHeight(), 806);
    EXPECT_TRUE(screen->leftWidget().isTall());
    EXPECT_EQ(screen->leftWidget().coverSide(), 121);
    // With the strip open the space is 806 - 685 - 32 = 89, so the pane turns short. The cover is
    // then 120, not 89, and the change needs no clock time.
    world.playback->loopPressed();
    EXPECT_FALSE(screen->leftWidget().isTall());
    EXPECT_EQ(screen->leftWidget().coverSide(), 120);
}

TEST_F(PracticeScreenTest, ExitingPracticeClosesTheSessionThenResetsTheRun)
{
    world.run(4100);
    world.playSongTime(0.0, 1.0);
    world.strike(42, 1.25);
    const auto mark = world.host.calls.size();
    screen->leftWidget().exitAction();
    // The order is the point: the seek to the start, the end of any loop, then the pause. The song
    // was playing, so the host does get "pauseSong".
    EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"setSongPosition 0", "setSongSection 0 0", "pauseSong"}));
    EXPECT_TRUE(world.highway->noteHits().empty());
    EXPECT_EQ(world.duration->currentTime(), 0.0);
    EXPECT_EQ(world.playback->state(), PlaybackType::paused);
}

TEST_F(PracticeScreenTest, CloseStopsTheSongAndEscapeOrCancelKeepThePracticeRoundAfterRound)
{
    world.run(4100);
    ASSERT_EQ(world.playback->state(), PlaybackType::playing);
    // Repeated because one dialog's leftovers would show up in the next round: a route too many, a
    // task that never ends or a song that will not start again.
    for (int round = 1; round <= 3; ++round) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::to_string(round) + (escape ? " Escape" : " Cancel"));
            const auto mark = world.host.calls.size();
            // The task stays unfinished while the question is open; it is kept here to check that
            // both answers end it.
            auto closing = screen->leftWidget().closePressed();
            world.run(400);
            auto* route = dynamic_cast<DialogRoute*>(root.topRoute());
            ASSERT_NE(route, nullptr);
            ASSERT_NE(dynamic_cast<ExitPracticeDialog*>(&route->content()), nullptr);
            EXPECT_EQ(world.playback->state(), PlaybackType::paused) << "nothing plays on behind the question";
            if (round == 1 && escape) {
                const auto calls = callsSince(mark);
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "pauseSong"), 1);
            }

            if (escape) {
                root.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            } else {
                auto* cancel = findButton(route->content(), "Cancel");
                ASSERT_NE(cancel, nullptr);
                // Calls the button's action directly, without a mouse event.
                cancel->options().onPressed();
            }
            // The dialog's page goes after its exit; what it held must go with it exactly once.
            world.run(600);
            // Keeping the practice is an answer too: the task must end although nothing was closed
            // but the dialog.
            EXPECT_TRUE(closing.isDone());
            EXPECT_TRUE(screenShown());
            EXPECT_EQ(root.routeCount(), 2u);
            // Plays through the count-in again, so the next question also meets a playing song.
            world.playback->playPressed(*world.highway);
            world.run(4100);
        }
    }
}

TEST_F(PracticeScreenTest, TheScrubberKeepsItsHeightThroughAShortWindowAndMakesRoomForTheSectionStrip)
{
    auto& scrubber = dynamic_cast<SongScrubberWidget&>(bottom().scrubber());
    // Taken while the strip is closed; the later heights are compared with it.
    const int sliderHeight = scrubber.preferredHeight();
    ASSERT_EQ(scrubber.getHeight(), sliderHeight);

    // A window too short for the panel, for a moment: once it is tall again, so is the scrubber.
    root.setBounds(0, 0, 831, 200);
    world.run(100);
    root.setBounds(0, 0, 831, 751);
    world.run(400);
    EXPECT_EQ(scrubber.getHeight(), sliderHeight);
    EXPECT_TRUE(bottom().getLocalBounds().contains(scrubber.getBounds()));

    world.run(4100);
    // Paused, so that the transport is unfolded and has to share the panel with the strip.
    world.playback->pausePressed();
    world.run(400);
    auto& loop = *bottom().controls().loopButton();
    EXPECT_EQ(loop.key(), PlaybackControls::loopKey);
    world.playback->loopPressed();
    world.run(400);
    EXPECT_EQ(loop.key(), PlaybackControls::selectedLoopKey) << "the loop button shows the strip is open";
    ASSERT_NE(scrubber.strip(), nullptr);
    EXPECT_EQ(scrubber.getHeight(), scrubber.preferredHeight());
    // The strip's bar takes the place of the slider's bar, so the scrubber grows by the difference
    // of the two, not by the strip's full height.
    EXPECT_EQ(scrubber.getHeight(), sliderHeight + SongScrubberWidget::stripBarHeight - SongScrubberWidget::sliderBarHeight);
    EXPECT_EQ(scrubber.strip()->getHeight(), SongScrubberWidget::stripBarHeight);
    EXPECT_TRUE(scrubber.getLocalBounds().contains(scrubber.strip()->getBounds()));
    EXPECT_TRUE(bottom().getLocalBounds().contains(scrubber.getBounds())) << "the strip and the time row below it are in view";
    EXPECT_TRUE(bottom().getLocalBounds().contains(bottom().controls().getBounds()));

    // The second press closes the strip, and the height has to return exactly to where it began.
    world.playback->loopPressed();
    world.run(400);
    EXPECT_EQ(loop.key(), PlaybackControls::loopKey);
    EXPECT_EQ(scrubber.getHeight(), sliderHeight);
}

// ---- the song menu ----

TEST_F(PracticeScreenTest, TheTransportOpensTheSheetsInTheLeftPane)
{
    world.run(4100);
    world.playback->pausePressed();
    world.run(400);
    // The sheets find their navigator through this key, so it has to point to this screen's left
    // pane before a button is pressed.
    ASSERT_EQ(kelvanto_app::leftHighwayKey().getComponent(), &screen->leftPane());
    tap(*bottom().controls().metronomeButton());
    world.run(600);
    EXPECT_EQ(screen->leftPane().routeCount(), 2u);
    tap(*bottom().controls().volumeButton());
    world.run(600);
    // The volume sheet lies on top of the metronome sheet: the pane's own page and two sheets make
    // 3.
    EXPECT_EQ(screen->leftPane().routeCount(), 3u);
    EXPECT_EQ(root.routeCount(), 2u) << "the sheets stay inside the left pane";
}

TEST_F(PracticeScreenTest, LeavingFromTheSongMenuClosesThePlayAlongByItsOwnRoute)
{
    // A page over the play-along stays when the play-along is left.
    static_cast<void>(root.push(std::make_unique<ApplePageRoute>(std::make_unique<juce::Component>(), false)));
    world.run(600);
    AppMenuActions actions;
    // Three routes are open here. Popping the top one would close the wrong page, so the
    // play-along's own route is removed from the middle, and the pages below and above it remain.
    actions.leavePlayAlong();
    world.run(600);
    EXPECT_EQ(root.routeCount(), 2u);
    EXPECT_EQ(PlayAlongScreen::current(), nullptr);
}

// ---- the counters ----

TEST(ScoreItemWidget, ThePerfectCountHopsDownAndBackWhileTheOthersRest)
{
    // Where the hop comes to rest: a third of its value at the start, since the curve is taken at
    // the same point but scaled by 2.5 instead of 7.5.
    const double rest = 2.5 * runtime::Curves::easeInQuad.transform(0.5);
    struct Case {
        double v;
        double perfect;
    };
    // Traces the hop: at a quarter of the way the count is at its largest offset, 7.5, at three
    // quarters it is at 0, and at the end it settles on the rest offset.
    for (const auto& c :
         {Case{0.0, 7.5 * runtime::Curves::easeInQuad.transform(0.5)}, Case{0.25, 7.5}, Case{0.75, 0.0}, Case{1.0, rest}}) {
        EXPECT_NEAR(ScoreItemWidget::countOffset(TimingAccuracy::perfect, c.v), c.perfect, 1e-4) << c.v;
        // The other counters keep one offset at both ends and in between, so they do not move.
        for (auto other : {TimingAccuracy::missed, TimingAccuracy::early, TimingAccuracy::late, TimingAccuracy::misplayed})
            EXPECT_FLOAT_EQ(ScoreItemWidget::countOffset(other, c.v), 0.64f);
    }
}

TEST_F(PracticeScreenTest, CountersCountEveryJudgedNoteOfTheRunAndHopOnlyWhenTheirCountChanges)
{
    // Still counting in, so the clock declares nothing missed yet.
    world.run(3000);
    // The strokes are placed in units of the hit window instead of fixed seconds, so they stay
    // right if the tempo changes the window.
    const double w = world.highway->hitWindow();
    world.strike(42, 0.0);
    // Two windows after the note at 0.25: too far off for perfect, near enough to count as late.
    // The next stroke, two windows before 0.5, is early in the same way.
    world.strike(42, 0.25 + 2 * w);
    world.strike(38, 0.5 - 2 * w);
    world.strike(42, 0.6);  // nothing there: misplayed
    // One frame, enough for the counters to take up the new hits while the hop is still running.
    world.run(16);
    const auto& counters = screen->counters();
    EXPECT_EQ(counters.item(TimingAccuracy::perfect).count(), 1);
    EXPECT_EQ(counters.item(TimingAccuracy::late).count(), 1);
    EXPECT_EQ(counters.item(TimingAccuracy::early).count(), 1);
    EXPECT_EQ(counters.item(TimingAccuracy::misplayed).count(), 1);
    EXPECT_TRUE(counters.item(TimingAccuracy::perfect).isHopping());
    world.run(400);
    EXPECT_FALSE(counters.item(TimingAccuracy::perfect).isHopping());

    // Another pass of the same notes adds to the counts; an unchanged perfect count stays still.
    world.playback->playPressed(*world.highway);
    world.strike(38, 0.5 - 2 * w);
    world.run(16);
    EXPECT_EQ(counters.item(TimingAccuracy::early).count(), 2);
    EXPECT_FALSE(counters.item(TimingAccuracy::perfect).isHopping());

    // "Reset Score": every count drops to 0, and the perfect count hops for it.
    world.highway->reset();
    world.run(16);
    for (auto accuracy : ScoringWidget::order)
        EXPECT_EQ(counters.item(accuracy).count(), 0);
    // A drop from 1 to 0 is a change like any other, so it hops too.
    EXPECT_TRUE(counters.item(TimingAccuracy::perfect).isHopping());
}

// A run played again from its results restores the player's kit when its screen goes: the work
// runs once, at the screen's deletion, never before.
TEST(ReplayedRun, WorkWaitsForTheScreenToGoAndRunsOnce)
{
    int ran = 0;
    auto screen = std::make_unique<juce::Component>();
    whenScreenGoes(*screen, [&ran] { ++ran; });
    // Resizing and hiding also reach a component's listeners; neither may be taken for the
    // screen's going.
    screen->setSize(100, 100);
    screen->setVisible(false);
    EXPECT_EQ(ran, 0) << "nothing while the screen is there";
    // The deletion itself sets the work off, during this call, with no clock or message loop to
    // run.
    screen.reset();
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace kelvanto::testing
