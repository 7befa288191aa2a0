// The menu's commands through the app's own actions, with no stand-in between the menu and what
// it moves: the window's content is on a private X display, so its navigators count as on screen;
// the program's exports are the recording ones, bound by name as the program's are. "preferences"
// shows the More tab; "stop" in practice offers to leave, and "Exit" closes the session, resets
// the run and leaves the play-along while "Cancel" keeps it; the sheets open in the play-along's
// left pane; the drum keys reach the program's playNote.
#include "root_world.h"
#include "shell/window_manager_atoms.h"
#include "support/fake_host_exports.h"
#include "support/find_button.h"
#include "support/play_along_world.h"

#include "screens/app/app_menu_actions.h"
#include "screens/app/kelvanto_app.h"
#include "screens/app/navigator_keys.h"
#include "screens/info/info_screen.h"
#include "screens/playalong_controls/metronome_settings_widget.h"
#include "screens/playalong_controls/volume_settings_widget.h"
#include "services/kelvanto_interop.h"
#include "shell/menu_handler.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/navigation/page_routes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

// The private display has no window manager; the toolkit looks its atoms up once, when it starts,
// so they are made before the test program's main runs.
const bool haveWindowManagerAtoms = createWindowManagerAtoms();

// The component as the window's content on the display, for as long as this lives.
class OnScreen {
public:
    explicit OnScreen(juce::Component& content)
        : content_(content)
    {
        if (!haveWindowManagerAtoms)
            throw std::runtime_error("no X display to put the window on");
        content_.setVisible(true);
        content_.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    }
    ~OnScreen() { content_.removeFromDesktop(); }
    OnScreen(const OnScreen&) = delete;
    OnScreen& operator=(const OnScreen&) = delete;

private:
    juce::Component& content_;
};

// The holders registered at the app's root for as long as this lives.
class RootScope {
public:
    explicit RootScope(runtime::AppScope& scope) { runtime::AppScope::setRoot(&scope); }
    ~RootScope() { runtime::AppScope::setRoot(nullptr); }
    RootScope(const RootScope&) = delete;
    RootScope& operator=(const RootScope&) = delete;
};

// Whether the component or one inside it is what `is` looks for.
bool holds(juce::Component& component, const std::function<bool(juce::Component&)>& is)
{
    if (is(component))
        return true;
    for (auto* child : component.getChildren())
        if (holds(*child, is))
            return true;
    return false;
}

TEST(MenuAppActions, PreferencesShowsTheMoreTabOnlyWhileTheWindowIsOnScreen)
{
    RootWorld world;
    RootScope registered(world.root);
    KelvantoApp app(world.root, nullptr, world.services(), KelvantoApp::makeFreePlayPane(), world.clock);
    app.setSize(831, 751);
    AppMenuActions actions;
    MenuHandler handler(world.clock, actions);
    const auto showsMore = [&] { return dynamic_cast<InfoScreen*>(app.home().tabBar().currentScreen()) != nullptr; };
    ASSERT_FALSE(showsMore());

    // Not on screen yet: the root navigator has no context, so nothing changes.
    world.clock.advance(1000ms);
    auto early = handler.handleClick("preferences", std::nullopt, nullptr, nullptr, nullptr, nullptr);
    world.settle();
    EXPECT_FALSE(showsMore());

    OnScreen shown(app);
    world.clock.advance(1000ms);
    auto later = handler.handleClick("preferences", std::nullopt, nullptr, nullptr, nullptr, nullptr);
    world.settle();
    EXPECT_TRUE(showsMore());
    EXPECT_EQ(app.rootNavigator().routeCount(), 1u) << "the tab changes in the left pane; nothing is pushed";
}

// A practice run on the play-along screen, pushed over a page of the window's navigator, with the
// notes holder registered at the root as start-up registers it.
struct PracticeOnScreen {
    PlayAlongWorld world{NoteHighwayMode::practice};
    runtime::AppScope scope;
    RootScope registered{scope};
    Navigator root{world.clock};
    OnScreen shown{root};
    AppMenuActions actions;
    MenuHandler handler{world.clock, actions};
    PlayAlongScreen* screen = nullptr;

    PracticeOnScreen()
    {
        // The world owns the notes holder; the scope only lends it.
        scope.add(std::shared_ptr<NotesModel>(std::shared_ptr<NotesModel>{}, &world.kit.notes));
        root.setBounds(0, 0, 831, 751);
        root.setInitialRoute(std::make_unique<ApplePageRoute>(std::make_unique<juce::Component>(), false));
        kelvanto_app::applicationKey() = &root;
        screen = &world.makeScreen();
        static_cast<void>(root.push(std::make_unique<ApplePageRoute>(std::move(world.screen), true)));
        world.run(1000);
    }
    ~PracticeOnScreen() { kelvanto_app::applicationKey() = nullptr; }

    runtime::Task<void> click(const std::string& command)
    {
        auto task = handler.handleClick(command, std::nullopt, world.highway, world.playback, world.duration, &world.kit.notes);
        world.run(600);
        return task;
    }

    ExitPracticeDialog* exitDialog() const
    {
        auto* route = dynamic_cast<DialogRoute*>(root.topRoute());
        return route != nullptr ? dynamic_cast<ExitPracticeDialog*>(&route->content()) : nullptr;
    }
};

TEST(MenuAppActions, StopInPracticeAsksAndExitLeavesThePlayAlongWhileCancelStays)
{
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "Exit" : "Cancel");
        PracticeOnScreen practice;
        auto& world = practice.world;
        world.run(4100);
        world.playSongTime(0.0, 1.0);
        world.strike(42, 1.25);
        ASSERT_EQ(world.playback->state(), PlaybackType::playing);
        ASSERT_FALSE(world.highway->noteHits().empty());

        auto stop = practice.click("stop");
        auto* dialog = practice.exitDialog();
        ASSERT_NE(dialog, nullptr) << "the exit-practice dialog is on the window's navigator";
        EXPECT_EQ(world.playback->state(), PlaybackType::paused);
        EXPECT_FALSE(stop.isDone()) << "the command waits for the dialog";

        auto* button = findButton(*dialog, leave ? "Exit" : "Cancel");
        ASSERT_NE(button, nullptr);
        button->options().onPressed();
        if (leave) {
            // The run is reset before the dialog goes, and the play session closed: free play is
            // tracked again.
            EXPECT_TRUE(world.highway->noteHits().empty());
            EXPECT_EQ(world.duration->currentTime(), 0.0);
            ASSERT_EQ(world.kit.notes.activityTrackingHandler().sessions().size(), 1u);
            EXPECT_TRUE(world.kit.notes.activityTrackingHandler().sessions().front().isFreePlay());
        }
        world.run(1000);

        EXPECT_TRUE(stop.isDone());
        EXPECT_FALSE(practice.handler.exitPracticeDialogVisible());
        EXPECT_EQ(practice.exitDialog(), nullptr);
        EXPECT_EQ(PlayAlongScreen::current(), leave ? nullptr : practice.screen);
        EXPECT_EQ(practice.root.routeCount(), leave ? 1u : 2u);
        EXPECT_EQ(std::count(world.host.calls.begin(), world.host.calls.end(), "stopSong"), leave ? 1 : 0)
            << "the song stops on the host";
        if (!leave) {
            EXPECT_FALSE(world.highway->noteHits().empty());
            EXPECT_TRUE(world.kit.notes.activityTrackingHandler().sessions().empty());
        }
    }
}

TEST(MenuAppActions, SheetCommandsOpenTheirSheetInThePlayAlongsLeftPane)
{
    struct Case {
        const char* command;
        std::function<bool(juce::Component&)> isSheet;
    };
    const std::vector<Case> cases = {
        {"open volume settings", [](juce::Component& page) { return dynamic_cast<VolumeSettingsWidget*>(&page) != nullptr; }},
        {"open tempo settings", [](juce::Component& page) { return dynamic_cast<MetronomeSettingsWidget*>(&page) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PracticeOnScreen practice;
        practice.world.run(4100);
        ASSERT_EQ(practice.world.playback->state(), PlaybackType::playing);
        auto open = practice.click(c.command);
        EXPECT_EQ(practice.world.playback->state(), PlaybackType::paused);
        auto& pane = practice.screen->leftPane();
        ASSERT_EQ(pane.routeCount(), 2u);
        EXPECT_TRUE(holds(pane.topRoute()->page(), c.isSheet)) << "the sheet on top of the left pane";
        EXPECT_EQ(practice.root.routeCount(), 2u) << "nothing over the window";
    }
}

void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

TEST(MenuAppActions, DrumKeysPlayTheirNoteOnTheProgramAndShowItAsAManualStroke)
{
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped(clock);
    interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
    AppMenuActions actions;
    MenuHandler handler(clock, actions);
    const auto playedNotes = [] {
        std::vector<int32_t> notes;
        for (const auto& call : fake_host::calls())
            if (call.name == "playNote")
                notes.insert(notes.end(), call.ints.begin(), call.ints.end());
        return notes;
    };

    // The pad numbers the kit picture gives these drums: the kick on the second foot pad, the
    // hands' two rows from 10 and 20.
    const std::vector<std::tuple<std::string, int, int>> keys = {{"a", 49, 20}, {"s", 42, 10}, {"d", 38, 11},
                                                                 {"f", 36, 1},  {"j", 50, 21}, {"k", 45, 22},
                                                                 {"l", 41, 12}, {";", 51, 23}, {"\xC3\xB6", 51, 23}};
    for (const auto& [key, note, pad] : keys) {
        NotesModel notes;
        fake_host::reset();
        auto task = handler.handleClick("drum key", key, nullptr, nullptr, nullptr, &notes);
        EXPECT_EQ(playedNotes(), std::vector<int32_t>{note}) << key;
        ASSERT_TRUE(notes.lastNote().has_value()) << key;
        EXPECT_EQ(notes.lastNote()->deviceId, "manual");
        EXPECT_EQ(notes.lastNote()->midiNote, note);
        EXPECT_EQ(notes.lastNote()->time, pad);
    }

    // Without a notes holder the note still plays; text that is no single drum key plays nothing.
    fake_host::reset();
    auto played = handler.handleClick("drum key", "k", nullptr, nullptr, nullptr, nullptr);
    for (const auto& text : std::vector<std::optional<std::string>>{"A", "ka", "", "\xC3\x96", std::nullopt})
        auto ignored = handler.handleClick("drum key", text, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(playedNotes(), std::vector<int32_t>{45});
    interop::setSymbolLookupForTesting(nullptr, false);
}

}  // namespace
}  // namespace kelvanto::testing
