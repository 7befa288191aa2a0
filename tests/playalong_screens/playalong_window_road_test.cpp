// The play-along road as a player walks it: the app's root view in a real window on a private X
// display, the program's engine on the headless JACK device playing the level that the test web
// service serves, a simulated sensor on the virtual MIDI backend striking the notes, and the
// player's clicks and keys sent through the X server to the window. Song lengths and note counts
// are read from the song the service serves, never assumed. Time is the message thread's own. The
// song menu's commands go through the program's end of the method channel, as its menu sends them;
// the drum keys and Ctrl+Q through the program's window around the app.
#include "MainUiWindow.h"
#include "ShellMethodChannel.h"
#include "shell/window_manager_atoms.h"
#include "support/jack_onset_ear.h"
#include "support/x_window_input.h"
#include "support/open_road_chapter.h"
#include "support/sanitizer_slowdown.h"
#include "support/signed_in_engine_test.h"

#include "screens/app/app_menu_actions.h"
#include "screens/app/kelvanto_app.h"
#include "screens/free_play/free_play_screen.h"
#include "screens/playalong/highway_bottom_widget.h"
#include "screens/playalong/highway_left_widget.h"
#include "screens/playalong/highway_presenter.h"
#include "screens/playalong/play_along_screen.h"
#include "screens/playalong/play_along_app_views.h"
#include "screens/playalong/playback_controls.h"
#include "screens/playalong/results_page_factory.h"
#include "screens/results/highway_summary_screen.h"
#include "services/kelvanto_method_channel.h"
#include "services/platform/app_lifecycle.h"
#include "shell/host_call_targets.h"
#include "shell/menu_handler.h"
#include "state/drum_kit_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"
#include "state/song_kit_switch.h"
#include "state/user_model.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/pause_dialog.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/drum_kit/drum_kit_item_widget.h"
#include "widgets/image_button.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/scrubbers/song_scrubber_widget.h"
#include "widgets/top_bar.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

// The private display has no window manager; the toolkit looks its atoms up once, when it starts,
// so they are made before the test program's main runs.
const bool haveWindowManagerAtoms = createWindowManagerAtoms();

constexpr int windowWidth = 831;
constexpr int windowHeight = 751;

// The first component inside `parent` (depth first) for which `is` holds; null when none.
juce::Component* findInside(juce::Component& parent, const std::function<bool(juce::Component&)>& is)
{
    for (auto* child : parent.getChildren()) {
        if (is(*child))
            return child;
        if (auto* found = findInside(*child, is))
            return found;
    }
    return nullptr;
}

template <typename T> T* findOfType(juce::Component& parent)
{
    return dynamic_cast<T*>(findInside(parent, [](juce::Component& c) { return dynamic_cast<T*>(&c) != nullptr; }));
}

// A component the player can see: showing, with room on screen, and not covered by the window's
// edge.
bool visibleOnScreen(juce::Component& component)
{
    if (!component.isShowing() || component.getWidth() <= 0 || component.getHeight() <= 0)
        return false;
    auto* window = component.getTopLevelComponent();
    return window != nullptr && window->getScreenBounds().contains(component.getScreenBounds());
}

// What the window's components received of the mouse, for the messages of failed checks.
class MouseTrail : public juce::MouseListener {
public:
    void mouseDown(const juce::MouseEvent& e) override
    {
        ++downs_;
        add("down", e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        ++ups_;
        add("up", e);
    }
    std::string last() const { return trail_; }
    int ups() const { return ups_; }
    int downs() const { return downs_; }

private:
    void add(const char* what, const juce::MouseEvent& e)
    {
        trail_ += std::string(what) + " " + typeid(*e.eventComponent).name() + " " +
            e.getScreenPosition().toString().toStdString() + "; ";
        if (trail_.size() > 600)
            trail_ = trail_.substr(trail_.size() - 600);
    }
    std::string trail_;
    int ups_ = 0;
    int downs_ = 0;
};

class PlayAlongWindowRoad : public SignedInEngineTest {
protected:
    void SetUp() override
    {
        if (!haveWindowManagerAtoms || !input.isOpen())
            GTEST_SKIP() << "no X display with XTEST to put the window on";
        // The app answers the program's calls as it does in the program: the handler goes in as
        // start-up sets up its messaging.
        installMethodChannelWithMessaging(appHostCallTargets([this] { return menuHandler.get(); }));
        menuHandler = std::make_unique<MenuHandler>(runtime::taskScheduler(), menuActions);
        PlayAlongScreen::backNavigation() = [this] { runMenuCommand(*menuHandler, "stop", std::nullopt); };
        SignedInEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lookAndFeel.emplace();
        app = std::make_unique<KelvantoApp>(root, &platform.preferences(), TabBarServices::forApp(root, lifecycle),
                                            std::make_unique<FreePlayScreen>(root, runtime::taskScheduler()),
                                            runtime::taskScheduler());
        app->setBounds(0, 0, windowWidth, windowHeight);
        app->setVisible(true);
        app->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowIsResizable);
        juce::Desktop::getInstance().addGlobalMouseListener(&trail);
        pumpMessagesFor(300);
        input.focus(app->getPeer() != nullptr ? app->getPeer()->getNativeHandle() : nullptr);
        pumpMessagesFor(200);
    }

    void TearDown() override
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&trail);
        if (app != nullptr) {
            app->rootNavigator().popToFirst();
            pumpMessagesFor(400);
            app->removeFromDesktop();
            app.reset();
            pumpMessagesFor(100);
        }
        resultsPageFactory() = makeResultsScreen;
        lookAndFeel.reset();
        programEnd.reset();
        PlayAlongScreen::backNavigation() = {};
        menuHandler.reset();
        setMethodChannelInstaller({});
        SignedInEngineTest::TearDown();
    }

    // The program's end of the method channel, as its song menu sends through it.
    ShellMethodChannel& program()
    {
        if (!programEnd)
            programEnd.emplace(runtime::configuredMethodChannelName(),
                               ShellMethodChannel::Services{songMenu, downloader, [] {}, [] {}});
        return *programEnd;
    }

    // A command of the song menu, then the time a player takes before the next (past the
    // menu's 500 ms debounce).
    void menu(MenuAction action)
    {
        program().sendMenuInvoked(*invocationForAction(action));
        settle(700);
    }

    // The program's window with the app's root inside, as the program holds it, with the keyboard.
    std::unique_ptr<MainUiWindow> moveAppIntoProgramWindow()
    {
        auto window = std::make_unique<MainUiWindow>(
            "Kelvanto", [this] { ++quits; }, runtime::configuredMethodChannelName());
        app->removeFromDesktop();
        window->getRootView().addAndMakeVisible(*app);
        window->getRootView().resized();
        pumpMessagesUntil([&] { return window->getPeer() != nullptr && app->isShowing(); }, 3000);
        settle(300);
        input.focus(window->getPeer()->getNativeHandle());
        settle(300);
        return window;
    }

    // The account's kit as the web service keeps it.
    std::optional<std::int64_t> serviceKitOf(const std::string& email)
    {
        std::optional<std::int64_t> kit;
        service.withContent([&](ServiceContent& content) {
            for (const auto& user : content.users)
                if (user.email == email)
                    kit = user.selectedDrumKitId;
        });
        return kit;
    }

    // Starts the level as the level page does and shows its play-along over the whole window.
    PlayAlongScreen* startLevel(NoteHighwayMode mode)
    {
        std::unique_ptr<PlayAlongScreen> startedScreen;
        const auto start = [&]() -> runtime::Task<void> {
            startedScreen = co_await HighwayPresenter::startSong(app->home(), mode, course, chapter, ChapterLevel::basic);
        };
        auto task = start();
        if (!await(task, 30000) || task.hasFailed() || startedScreen == nullptr)
            return nullptr;
        auto* screen = startedScreen.get();
        static_cast<void>(
            KelvantoNavigator::push(app->rootNavigator(), std::move(startedScreen), PushOptions{.showModal = true}));
        pumpMessagesUntil([&] { return screen->isShowing() && !app->rootNavigator().isAnimating(); }, 5000);
        return screen;
    }

    void settle(int ms = 250) { pumpMessagesFor(ms); }

    // A click as a hand makes it: the pointer arrives, rests, goes down and comes up. The window
    // takes its X events as its connection wakes up; while the highway repaints at full rate an
    // event can wait in the connection's queue until the next one arrives, so the hand trembles by
    // a pixel until the window has seen the press and the release.
    void click(juce::Component& component)
    {
        const auto centre = component.getScreenBounds().getCentre();
        input.moveTo(centre.x, centre.y);
        settle(80);
        const int downs = trail.downs();
        const int ups = trail.ups();
        input.pressButton();
        untilSeen(centre, [&] { return trail.downs() > downs; });
        settle(60);
        input.releaseButton();
        untilSeen(centre, [&] { return trail.ups() > ups; });
        settle();
    }

    void untilSeen(juce::Point<int> at, const std::function<bool()>& seen)
    {
        for (int tremble = 0; tremble < 20 && !pumpMessagesUntil(seen, 100); ++tremble) {
            input.moveTo(at.x + 1, at.y);
            input.moveTo(at.x, at.y);
        }
    }

    void press(const std::string& key)
    {
        input.pressKey(key);
        settle();
    }

    bool waitFor(PlaybackModel& playback, PlaybackType state, int ms)
    {
        return pumpMessagesUntil([&] { return playback.state() == state; }, ms);
    }

    // The image button of the transport row or the scrubber with this title.
    ImageButton* imageButton(juce::Component& parent, const juce::String& title)
    {
        return dynamic_cast<ImageButton*>(findInside(
            parent, [&](juce::Component& c) { return dynamic_cast<ImageButton*>(&c) != nullptr && c.getTitle() == title; }));
    }

    TopBarItem* closeItem(PlayAlongScreen& screen)
    {
        return dynamic_cast<TopBarItem*>(findInside(screen.leftPane(), [](juce::Component& c) {
            auto* item = dynamic_cast<TopBarItem*>(&c);
            return item != nullptr && item->label() == "Close";
        }));
    }

    // The dialog on top of the window, when it is of type T.
    template <typename T> T* topDialog()
    {
        auto* route = dynamic_cast<DialogRoute*>(app->rootNavigator().topRoute());
        return route != nullptr ? dynamic_cast<T*>(&route->content()) : nullptr;
    }

    XWindowInput input;
    AppMenuActions menuActions;
    std::unique_ptr<MenuHandler> menuHandler;
    SongMenu songMenu;
    BinaryDownloader downloader;
    std::optional<ShellMethodChannel> programEnd;
    int quits = 0;
    MouseTrail trail;
    std::optional<ScopedAppLookAndFeel> lookAndFeel;
    platform::AppLifecycle lifecycle;
    std::unique_ptr<KelvantoApp> app;
    Course course = firstBeatsCourse();
    Chapter chapter = openRoad();
};

// Close, then Escape, Cancel or Exit on "Exit Practice", in three runs one after another: the song
// stands still behind the dialog, Escape and Cancel keep the run, Exit leaves it, and nothing
// breaks afterwards (the program's heap stays whole, which the address sanitizer build checks).
TEST_F(PlayAlongWindowRoad, PracticeCloseThenEscapeCancelOrExitThreeTimesInARow)
{
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        juce::Component::SafePointer<PlayAlongScreen> screen(startLevel(NoteHighwayMode::practice));
        ASSERT_NE(screen.getComponent(), nullptr) << "the practice starts";
        auto& playback = screen->playback();
        auto& duration = screen->duration();
        ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000)) << "the count-in ends and the song plays";
        settle(400);

        for (const std::string way : {"Escape", "Cancel", "Exit"}) {
            SCOPED_TRACE(way);
            ASSERT_NE(screen.getComponent(), nullptr);
            auto* close = closeItem(*screen);
            ASSERT_NE(close, nullptr) << "the practice pane has its Close item";
            click(*close);
            ASSERT_TRUE(pumpMessagesUntil([&] { return topDialog<ExitPracticeDialog>() != nullptr; }, 3000))
                << "Exit Practice is asked; routes " << app->rootNavigator().routeCount() << ", Close at "
                << close->getScreenBounds().toString() << (visibleOnScreen(*close) ? " shown" : " hidden") << ", state "
                << static_cast<int>(playback.state()) << ", mouse: " << trail.last();
            EXPECT_EQ(playback.state(), PlaybackType::paused) << "the song stands still behind the question";
            const double heldAt = duration.currentTime();
            settle(800);
            EXPECT_NEAR(duration.currentTime(), heldAt, 0.05) << "no position moves on behind the question";

            if (way == "Escape") {
                press("Escape");
            } else {
                auto* button = findOfType<ExitPracticeDialog>(app->rootNavigator()) != nullptr
                    ? findInside(*topDialog<ExitPracticeDialog>(),
                                 [&](juce::Component& c) {
                                     auto* b = dynamic_cast<KelvantoButton*>(&c);
                                     return b != nullptr && b->options().title == juce::String(way);
                                 })
                    : nullptr;
                ASSERT_NE(button, nullptr);
                click(*button);
            }
            // The dialog goes; what follows runs for a while, as a player would go on.
            settle(1200);
            EXPECT_EQ(topDialog<ExitPracticeDialog>(), nullptr) << "the question has gone";
            if (way == "Exit") {
                EXPECT_EQ(screen.getComponent(), nullptr) << "Exit leaves the play-along";
                EXPECT_EQ(app->rootNavigator().routeCount(), 1u);
            } else {
                ASSERT_NE(screen.getComponent(), nullptr) << way << " keeps the practice";
                EXPECT_EQ(PlayAlongScreen::current(), screen.getComponent());
                // The run goes on from where it stood: Play brings the count-in back.
                auto* play = imageButton(*screen, "Play");
                ASSERT_NE(play, nullptr);
                ASSERT_TRUE(pumpMessagesUntil([&] { return visibleOnScreen(*play); }, 2000))
                    << "the transport row is there while paused";
                click(*play);
                EXPECT_TRUE(waitFor(playback, PlaybackType::countdown, 2000)) << "Play counts in again";
                EXPECT_TRUE(pumpMessagesUntil([&] { return playback.state() != PlaybackType::countdown; }, 15000));
            }
        }
    }
}

// A performance: the pause button, Escape on the pause dialog (the song counts in again), then the
// song to its end with every note struck, and its results.
TEST_F(PlayAlongWindowRoad, PerformToTheEndWithEscapeOnThePauseDialogAndTheResults)
{
    int resultsPages = 0;
    resultsPageFactory() = [&](const NoteHighwaySummary& summary, ResultsPageActions actions) {
        ++resultsPages;
        return makeResultsScreen(summary, std::move(actions));
    };
    juce::Component::SafePointer<PlayAlongScreen> screen(startLevel(NoteHighwayMode::performance));
    ASSERT_NE(screen.getComponent(), nullptr) << "the performance starts";
    auto& playback = screen->playback();
    const double total = screen->duration().totalTime();
    std::vector<Midi> toPlay;
    for (const auto& midi : screen->highway().midis())
        if (midi.isDrum() && midi.start < total - 0.1)
            toPlay.push_back(midi);
    ASSERT_FALSE(toPlay.empty()) << "the served song has notes before the end of its " << total << " s track";
    auto& scrubber = dynamic_cast<SongScrubberWidget&>(screen->leftWidget().bottom().scrubber());

    // The drummer strikes each note as the highway brings it to the hit line.
    size_t next = 0;
    const auto drum = [&] {
        if (screen == nullptr)
            return;
        const double now = screen->clock().highwayTimeNow();
        while (next < toPlay.size() && now >= toPlay[next].start - 0.002 && screen->playback().state() == PlaybackType::playing)
            sensor->strike(toPlay[next++].note, 100);
    };
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            drum();
            return playback.state() == PlaybackType::playing;
        },
        15000));
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            drum();
            return visibleOnScreen(scrubber.pauseButton());
        },
        2000));
    click(scrubber.pauseButton());
    ASSERT_TRUE(pumpMessagesUntil([&] { return topDialog<PauseDialog>() != nullptr; }, 3000))
        << "a paused performance asks how to go on";
    EXPECT_EQ(playback.state(), PlaybackType::paused);
    settle(400);

    press("Escape");
    EXPECT_TRUE(pumpMessagesUntil([&] { return playback.state() != PlaybackType::paused; }, 2000))
        << "Escape goes on like Resume";
    settle(300);
    EXPECT_EQ(topDialog<PauseDialog>(), nullptr) << "the dialog has gone";
    EXPECT_FALSE(screen->leftWidget().bottom().isPauseDialogOpen());

    const bool finished = pumpMessagesUntil(
        [&] {
            drum();
            return resultsPages > 0 && screen == nullptr;
        },
        static_cast<int>(total * 1000.0) + 30000);
    ASSERT_TRUE(finished) << "the performance ends and its results replace it";
    settle(1000);
    EXPECT_EQ(resultsPages, 1);
    ASSERT_NE(app->rootNavigator().topRoute(), nullptr);
    EXPECT_NE(dynamic_cast<HighwaySummaryScreen*>(&app->rootNavigator().topRoute()->page()), nullptr) << "the results are on top";
}

// Practice: a run to its end, Play again (the scrubber with its progress and pause button is back
// and answers), the loop view on and off, and the window resized while the song plays.
TEST_F(PlayAlongWindowRoad, PracticePlaysAgainAfterItsEndTogglesTheLoopAndSurvivesAResize)
{
    juce::Component::SafePointer<PlayAlongScreen> screen(startLevel(NoteHighwayMode::practice));
    ASSERT_NE(screen.getComponent(), nullptr) << "the practice starts";
    auto& playback = screen->playback();
    auto& duration = screen->duration();
    auto& bottom = screen->leftWidget().bottom();
    auto& scrubber = dynamic_cast<SongScrubberWidget&>(bottom.scrubber());
    const double total = duration.totalTime();
    ASSERT_GT(total, 0.0);
    ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return visibleOnScreen(scrubber.pauseButton()); }, 2000));
    click(scrubber.pauseButton());
    ASSERT_TRUE(waitFor(playback, PlaybackType::paused, 2000)) << "the pause button pauses";

    // The end of the run without waiting through the whole song: the position moves to a second
    // before the end, as a drag on the slider would, and Play plays that second.
    duration.updateProgress(std::max(0.0, total - 1.0));
    auto* play = imageButton(*screen, "Play");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpMessagesUntil([&] { return visibleOnScreen(*play); }, 2000));
    click(*play);
    ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return playback.state() == PlaybackType::paused; }, static_cast<int>(total * 1000.0) + 15000))
        << "the run ends";
    settle(800);

    // Play again: the controls come back with the count-in and answer.
    ASSERT_TRUE(pumpMessagesUntil([&] { return visibleOnScreen(*play); }, 2000));
    click(*play);
    ASSERT_TRUE(waitFor(playback, PlaybackType::countdown, 2000)) << "Play counts in again";
    settle(600);
    EXPECT_TRUE(visibleOnScreen(scrubber)) << "the scrubber is there";
    EXPECT_EQ(scrubber.getHeight(), scrubber.preferredHeight());
    EXPECT_TRUE(visibleOnScreen(scrubber.slider())) << "with its progress bar";
    EXPECT_TRUE(visibleOnScreen(scrubber.pauseButton())) << "and its pause button";
    click(scrubber.pauseButton());
    EXPECT_TRUE(waitFor(playback, PlaybackType::paused, 2000)) << "which pauses";
    settle(400);

    // The loop view: the button shows it is on, the strip and the time row below it are in view.
    auto* loop = imageButton(*screen, "Sections");
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(pumpMessagesUntil([&] { return visibleOnScreen(*loop); }, 2000));
    click(*loop);
    settle(500);
    EXPECT_TRUE(playback.sectionView());
    EXPECT_EQ(loop->key(), PlaybackControls::selectedLoopKey);
    ASSERT_NE(scrubber.strip(), nullptr);
    EXPECT_TRUE(visibleOnScreen(*scrubber.strip())) << "the section strip is in view";
    EXPECT_EQ(scrubber.getHeight(), scrubber.preferredHeight()) << "the scrubber has room for the strip and its time row";
    EXPECT_TRUE(bottom.getLocalBounds().contains(scrubber.getBounds()));
    EXPECT_TRUE(visibleOnScreen(*loop)) << "the transport row below is in view";
    click(*loop);
    settle(500);
    EXPECT_FALSE(playback.sectionView());
    EXPECT_EQ(loop->key(), PlaybackControls::loopKey);
    EXPECT_EQ(scrubber.strip(), nullptr);

    // A resize while the song plays: smaller than the panel, then back.
    click(*play);
    ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
    auto* window = app->getPeer() != nullptr ? app->getPeer()->getNativeHandle() : nullptr;
    const auto hand = screen->getScreenBounds().getCentre();
    input.resize(window, 700, 420);
    untilSeen(hand, [&] { return app->getHeight() == 420; });
    settle(600);
    EXPECT_EQ(app->getHeight(), 420) << "the window took the new size";
    input.resize(window, windowWidth, windowHeight);
    untilSeen(hand, [&] { return app->getHeight() == windowHeight; });
    settle(600);
    EXPECT_EQ(app->getHeight(), windowHeight);
    EXPECT_EQ(screen->getHeight(), windowHeight) << "the play-along follows the window";
    EXPECT_EQ(scrubber.getHeight(), scrubber.preferredHeight()) << "the scrubber keeps its own height";
    EXPECT_TRUE(visibleOnScreen(scrubber.pauseButton())) << "and its pause button";
    click(scrubber.pauseButton());
    EXPECT_TRUE(waitFor(playback, PlaybackType::paused, 2000));
}

// The song menu while a dialog stands over the song. In a performance, Restart from the menu closes
// "Paused" and the song counts in from its start and runs on with no dialog over it, and so does
// Play. In practice, Escape asks "Exit Practice" as the menu's stop does; with the question up,
// Tempo closes it and opens its sheet, Play closes the sheet and plays, and Restart closes the
// question and counts in from the start.
TEST_F(PlayAlongWindowRoad, SongMenuClosesTheDialogOverTheSongBeforeItActs)
{
    {
        juce::Component::SafePointer<PlayAlongScreen> screen(startLevel(NoteHighwayMode::performance));
        ASSERT_NE(screen.getComponent(), nullptr) << "the performance starts";
        auto& playback = screen->playback();
        auto& duration = screen->duration();
        auto& bottom = screen->leftWidget().bottom();
        auto& scrubber = dynamic_cast<SongScrubberWidget&>(bottom.scrubber());
        ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
        settle(1500);
        for (const MenuAction action : {MenuAction::restart, MenuAction::pausePlay}) {
            SCOPED_TRACE(action == MenuAction::restart ? "Restart" : "Play");
            ASSERT_TRUE(pumpMessagesUntil([&] { return visibleOnScreen(scrubber.pauseButton()); }, 2000));
            click(scrubber.pauseButton());
            ASSERT_TRUE(pumpMessagesUntil([&] { return topDialog<PauseDialog>() != nullptr; }, 3000)) << "\"Paused\" is up";
            settle(600);
            const double pausedAt = duration.currentTime();
            menu(action);
            EXPECT_EQ(topDialog<PauseDialog>(), nullptr) << "the menu's command closed \"Paused\"";
            EXPECT_NE(playback.state(), PlaybackType::paused);
            if (action == MenuAction::restart) {
                EXPECT_LT(duration.currentTime(), std::min(1.0, pausedAt)) << "from the start";
            }
            ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000)) << "the song plays";
            const double playingAt = duration.currentTime();
            settle(1500);
            EXPECT_EQ(topDialog<PauseDialog>(), nullptr) << "no pause dialog over the running song";
            EXPECT_FALSE(bottom.isPauseDialogOpen());
            EXPECT_GT(duration.currentTime(), playingAt + 0.5) << "and its clock runs";
        }
        // Leaving through the pause dialog's Quit.
        click(scrubber.pauseButton());
        ASSERT_TRUE(pumpMessagesUntil([&] { return topDialog<PauseDialog>() != nullptr; }, 3000));
        auto* quit = findInside(*topDialog<PauseDialog>(), [](juce::Component& c) {
            auto* b = dynamic_cast<KelvantoButton*>(&c);
            return b != nullptr && b->options().title == juce::String("Quit");
        });
        ASSERT_NE(quit, nullptr);
        click(*quit);
        ASSERT_TRUE(pumpMessagesUntil([&] { return screen == nullptr; }, 10000)) << "Quit leaves the performance";
        settle(600);
    }

    juce::Component::SafePointer<PlayAlongScreen> screen(startLevel(NoteHighwayMode::practice));
    ASSERT_NE(screen.getComponent(), nullptr) << "the practice starts";
    auto& playback = screen->playback();
    auto& duration = screen->duration();
    ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
    settle(1500);
    // Escape asks as the song menu's stop does, Close as the pane's own button.
    const auto askToExit = [&](bool escape) {
        auto* close = closeItem(*screen);
        ASSERT_NE(close, nullptr);
        if (escape)
            press("Escape");
        else
            click(*close);
        ASSERT_TRUE(pumpMessagesUntil([&] { return topDialog<ExitPracticeDialog>() != nullptr; }, 3000))
            << "\"Exit Practice\" is asked";
        settle(600);
    };

    askToExit(true);
    menu(MenuAction::openTempoSettings);
    EXPECT_EQ(topDialog<ExitPracticeDialog>(), nullptr) << "Tempo closed the question";
    EXPECT_EQ(screen->leftPane().routeCount(), 2u) << "and its sheet is open in the left pane";
    EXPECT_EQ(playback.state(), PlaybackType::paused);
    menu(MenuAction::pausePlay);
    EXPECT_EQ(screen->leftPane().routeCount(), 1u) << "Play closed the sheet";
    EXPECT_NE(playback.state(), PlaybackType::paused) << "and the song goes on";
    ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
    settle(1500);

    askToExit(false);
    const double askedAt = duration.currentTime();
    menu(MenuAction::restart);
    EXPECT_EQ(topDialog<ExitPracticeDialog>(), nullptr) << "Restart closed the question";
    EXPECT_NE(playback.state(), PlaybackType::paused);
    EXPECT_LT(duration.currentTime(), std::min(1.0, askedAt)) << "and counts in from the start";
    ASSERT_TRUE(waitFor(playback, PlaybackType::playing, 15000));
    settle(1000);
    EXPECT_EQ(topDialog<ExitPracticeDialog>(), nullptr);
    EXPECT_NE(PlayAlongScreen::current(), nullptr) << "the practice goes on";
}

// Free play in the program's window: the drum key "f" plays the kick, the kit picture's kick pops
// and the engine sounds it; a key that is no drum key plays nothing.
TEST_F(PlayAlongWindowRoad, DrumKeyInFreePlayPlaysTheKit)
{
    const auto window = moveAppIntoProgramWindow();
    auto& pane = dynamic_cast<FreePlayScreen&>(app->home().freePlayPane());
    ASSERT_NE(pane.kitView(), nullptr);
    auto& picture = pane.kitView()->picture();
    std::optional<size_t> kick;
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            for (size_t i = 0; i < picture.sortedParts().size(); ++i)
                if (picture.sortedParts()[i].midiNote == 36 && picture.partView(i) != nullptr)
                    kick = i;
            return kick.has_value();
        },
        5000))
        << "the free play kit shows a kick";

    JackOnsetEar ear(0.02f, 0.2);
    ASSERT_EQ(ear.start("free-play-key-ear"), "");
    settle(500);
    const auto strokes = notes->noteSequence();
    input.pressKey("x");
    settle(600);
    EXPECT_EQ(notes->noteSequence(), strokes) << "x is no drum key";
    const int heardBefore = ear.onsetsHeard();

    input.pressKey("f");
    ASSERT_TRUE(pumpMessagesUntil([&] { return notes->noteSequence() > strokes; }, 3000)) << "the key reaches the app";
    EXPECT_EQ(notes->lastNote()->deviceId, "manual");
    EXPECT_EQ(notes->lastNote()->midiNote, 36);
    EXPECT_TRUE(pumpMessagesUntil([&] { return picture.partView(*kick)->popScale() > 1.0; }, 2000)) << "the kick pops";
    EXPECT_TRUE(pumpMessagesUntil([&] { return ear.onsetsHeard() > heardBefore; }, 3000)) << "the kick sounds";
    ear.stop();
}

// Ctrl+Q during a performance: the song had selected the course's kit (and told the account); the
// program ends only once the player's own kit is back, here and on the web service, so a fresh
// start shows it. A run that ends without that (the program killed during the song) has it given
// back by the next start, which also tells the account again when only the account missed it.
TEST_F(PlayAlongWindowRoad, QuitDuringASongGivesThePlayersKitBack)
{
    auto& kits = root.get<DrumKitModel>();
    ASSERT_TRUE(kits.selectedDrumKit().has_value());
    const DrumKit playersKit = *kits.selectedDrumKit();
    const auto window = moveAppIntoProgramWindow();

    juce::Component::SafePointer<PlayAlongScreen> screen(startLevel(NoteHighwayMode::performance));
    ASSERT_NE(screen.getComponent(), nullptr) << "the performance starts";
    ASSERT_TRUE(waitFor(screen->playback(), PlaybackType::playing, 15000));
    ASSERT_TRUE(kits.selectedDrumKit().has_value());
    ASSERT_NE(kits.selectedDrumKit()->backendId, playersKit.backendId) << "the song plays on the course's kit";
    const std::int64_t songKit = kits.selectedDrumKit()->backendId;
    EXPECT_EQ(serviceKitOf("drummer@example.com"), kits.selectedDrumKit()->backendId);
    EXPECT_EQ(SongKitSwitch::rememberedKit(), playersKit.backendId);
    settle(800);

    input.focus(window->getPeer()->getNativeHandle());
    input.pressKeyWith("Control_L", "q");
    ASSERT_TRUE(pumpMessagesUntil([&] { return quits > 0; }, 10000)) << "Ctrl+Q ends the program";
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(kits.selectedDrumKit()->backendId, playersKit.backendId) << "the player's kit is back before the end";
    EXPECT_EQ(serviceKitOf("drummer@example.com"), playersKit.backendId) << "on the account too";
    EXPECT_FALSE(SongKitSwitch::rememberedKit().has_value());
    auto freshStart = DrumKitModel::create();
    ASSERT_TRUE(await(freshStart, 5000));
    ASSERT_TRUE(freshStart.result()->selectedDrumKit().has_value());
    EXPECT_EQ(freshStart.result()->selectedDrumKit()->name, playersKit.name) << "a fresh start shows the player's kit";

    // Again, and this time the program is killed during the song: nothing gives the kit back.
    screen->close();
    settle(800);
    screen = startLevel(NoteHighwayMode::performance);
    ASSERT_NE(screen.getComponent(), nullptr);
    ASSERT_TRUE(waitFor(screen->playback(), PlaybackType::playing, 15000));
    ASSERT_NE(kits.selectedDrumKit()->backendId, playersKit.backendId);
    // The next start builds its holders from the local tables, then gives the kit back.
    auto startedKits = DrumKitModel::create();
    auto startedUser = UserModel::create();
    ASSERT_TRUE(await(startedKits, 5000) && await(startedUser, 5000));
    auto& nextKits = *startedKits.result();
    ASSERT_TRUE(nextKits.selectedDrumKit().has_value());
    EXPECT_NE(nextKits.selectedDrumKit()->backendId, playersKit.backendId) << "the killed run left the song's kit";
    auto givenBack = SongKitSwitch::restoreAfterUnfinishedRun(nextKits, *startedUser.result(), *notes);
    ASSERT_TRUE(await(givenBack, 15000));
    EXPECT_FALSE(givenBack.hasFailed());
    EXPECT_EQ(nextKits.selectedDrumKit()->backendId, playersKit.backendId) << "the next start shows the player's kit";
    EXPECT_EQ(serviceKitOf("drummer@example.com"), playersKit.backendId);
    EXPECT_FALSE(SongKitSwitch::rememberedKit().has_value());

    // A quit that ended before the web service answered: the local tables hold the player's kit
    // and the account still the song's. The next start tells the account again.
    service.withContent([&](ServiceContent& content) {
        for (auto& user : content.users)
            if (user.email == "drummer@example.com")
                user.selectedDrumKitId = songKit;
    });
    auto remembered = platform.preferences().setInt(SongKitSwitch::playersKitKey, playersKit.backendId);
    ASSERT_TRUE(await(remembered, 5000));
    auto toldAgain = SongKitSwitch::restoreAfterUnfinishedRun(nextKits, *startedUser.result(), *notes);
    ASSERT_TRUE(await(toldAgain, 15000));
    EXPECT_EQ(nextKits.selectedDrumKit()->backendId, playersKit.backendId);
    EXPECT_EQ(serviceKitOf("drummer@example.com"), playersKit.backendId) << "the account has the player's kit again";
    EXPECT_FALSE(SongKitSwitch::rememberedKit().has_value());
}

}  // namespace
}  // namespace kelvanto::testing
