// The kit picture and its screens: the built-in kit right- and left-handed, under a hover and a
// stroke, the preset grid (also with an electronic kit connected, and with one preset), the loading
// view, the kit settings pages and the apply dialog.
#include "scene_registry.h"
#include "scenes_kit_picture.h"

#include "support/kit_holder_set.h"
#include "support/temporary_platform.h"

#include "runtime/ManualScheduler.h"
#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "screens/drum_kit/handedness_screen.h"
#include "screens/drum_kit/twist_gesture_screen.h"
#include "utils/styles/text_theme.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/drum_kit_settings_dialog.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto::scenes {
namespace {

using testing::KitHolderSet;
using testing::TemporaryPlatform;

// The scenes fill these with designated initialisers, which C++ accepts only in declaration order,
// so moving a field can stop a call such as {.electronicKit = ..., .jazzPreset = ...} from
// compiling.
struct KitOptions {
    bool leftHanded = false;
    bool electronicKit = false;
    bool jazzPreset = false;
    bool snareGesture = false;
};

// A scene's world: its own clock, the platform, the holders over the built-in kit, and the view.
class KitScene : public juce::Component {
public:
    explicit KitScene(KitOptions options)
    {
        // Opened first so that the scope covers everything the constructor builds. show(),
        // showPages() and settle() each open their own, because this one ends with the
        // constructor.
        runtime::ScopedTaskScheduler useClock(clock_);
        auto seeded = testing::readSeededKit();
        // These edits reach the first seeded kit before the jazz copy is taken, so the copy
        // inherits the snare gesture setting. Its handedness does not follow the options: it is
        // set to 1 below.
        seeded.kits.front().leftHanded = options.leftHanded ? 1 : 0;
        seeded.kits.front().useSnareGesture = options.snareGesture ? 1 : 0;
        if (options.jazzPreset) {
            DrumKit jazz = seeded.kits.front();
            jazz.id = 2;
            jazz.name = "Jazz";
            jazz.presetId = 2;
            jazz.leftHanded = 1;
            seeded.kits.push_back(jazz);
        }
        SensorsModel::SensorList devices;
        if (options.electronicKit)
            devices.push_back(std::make_shared<Sensor>("TD-17 Drum Kit", "TD-17 Drum Kit", 0, SensorPlacement::stick, "", ""));
        // The first kit's id is read without a check, so the seeded kits must hold at least one
        // kit and that kit must have an id. The device list stays empty unless the electronic kit
        // was asked for.
        world_ = std::make_unique<KitHolderSet>(seeded.kits, seeded.items, *seeded.kits.front().id, std::move(devices));
    }
    ~KitScene() override
    {
        // Both resets run while the holders, the platform and the clock still stand. Left to the
        // members' own reverse order, the navigator would go before the view.
        view_.reset();
        navigator_.reset();
    }

    KitHolderSet& world() { return *world_; }
    runtime::ManualScheduler& clock() { return clock_; }

    // Builds the view from the forwarded arguments and keeps it as the scene's only plain view; a
    // second call destroys the one before. The returned reference lives as long as that view does.
    // No bounds are set here: they come from resized().
    template <typename View, typename... Args> View& show(Args&&... args)
    {
        runtime::ScopedTaskScheduler useClock(clock_);
        auto view = std::make_unique<View>(std::forward<Args>(args)...);
        // Taken before the move, since `view` is null afterwards.
        auto& reference = *view;
        view_ = std::move(view);
        addAndMakeVisible(*view_);
        return reference;
    }

    // A navigator holding `first`, then every page of `more` pushed on top.
    juce::Component& showPages(std::vector<std::function<std::unique_ptr<juce::Component>()>> pages)
    {
        runtime::ScopedTaskScheduler useClock(clock_);
        navigator_ = std::make_unique<Navigator>(clock_);
        addAndMakeVisible(*navigator_);
        // The pages arrive as factories, so each component is built here, in order and under the
        // scene's clock. The list must not be empty, because front() is called unchecked.
        navigator_->setInitialRoute(std::make_unique<CrossDissolveRoute>(pages.front()()));
        for (size_t index = 1; index < pages.size(); ++index)
            (void)navigator_->push(std::make_unique<CrossDissolveRoute>(pages[index]()));
        return *navigator_;
    }

    Navigator* navigator() { return navigator_.get(); }

    // Runs every transition and animation to its end, or `frames` frames of `step`.
    void settle(int frames = 40, runtime::Milliseconds step = runtime::Milliseconds(50))
    {
        // With the defaults this covers 40 x 50 = 2000 ms of the scene's clock; no real time
        // passes.
        runtime::ScopedTaskScheduler useClock(clock_);
        for (int frame = 0; frame < frames; ++frame) {
            // Time moves before the frame runs, so each frame sees the new time and the last one
            // lands on the full duration.
            clock_.advance(step);
            clock_.frame();
        }
    }

    void resized() override
    {
        if (view_)
            view_->setBounds(getLocalBounds());
        if (navigator_) {
            // Pages are laid out first and then run for 6 x 200 = 1200 ms, which carries the
            // pushed routes past their transitions. A plain view is not settled: that would run
            // kit-hover-and-hit far beyond the 16 ms after its stroke.
            navigator_->setBounds(getLocalBounds());
            settle(6, runtime::Milliseconds(200));
        }
    }

private:
    // Declared first so that it is built before, and destroyed after, everything that runs on it;
    // the navigator is constructed with a reference to it.
    runtime::ManualScheduler clock_;
    // A sensor's display name needs the preferences; the scene has no database.
    TemporaryPlatform platform_{TemporaryPlatform::Database::leftAlone};
    std::unique_ptr<KitHolderSet> world_;
    std::unique_ptr<juce::Component> view_;
    std::unique_ptr<Navigator> navigator_;
};

std::unique_ptr<juce::Component> kitPicture(KitOptions options)
{
    auto scene = std::make_unique<KitScene>(options);
    auto& world = scene->world();
    // The widget is given the same note and hover holders that kitHoverAndHit() drives by hand.
    scene->show<DrumKitWidget>(DrumKitWidget::Holders{*world.drumKits, world.notes, world.hover}, DrumKitWidget::Options{});
    return scene;
}

std::unique_ptr<juce::Component> kitHoverAndHit()
{
    auto scene = std::make_unique<KitScene>(KitOptions{});
    auto& world = scene->world();
    scene->show<DrumKitWidget>(DrumKitWidget::Holders{*world.drumKits, world.notes, world.hover}, DrumKitWidget::Options{});
    // The scope inside show() has already closed, so the events and frames below need one of their
    // own.
    runtime::ScopedTaskScheduler useClock(scene->clock());
    // A sensor hovers over the hi-hat pedal's pad (0), which shades the closed hi-hat; a hard
    // stroke on the snare pops and darkens it.
    world.hover.handleHoverStateChanged({std::string("AA:BB"), int32_t(0), int32_t(kitHoverScenePad)});
    // The hover gets 200 ms before the stroke. The first frame then runs at 200 ms, the moment of
    // the note, and the second at 216 ms, so the picture catches the stroke just after it starts.
    scene->clock().advance(runtime::Milliseconds(200));
    world.notes.handleNoteOn({std::string("CC:DD"), int32_t(10), int32_t(kitHitSceneNote), 127.0, 1.0});
    scene->clock().frame();
    scene->clock().advance(runtime::Milliseconds(16));
    scene->clock().frame();
    return scene;
}

// With the jazz preset, on by default, the grid has two cards. The electronic kit leaves the first
// available and covers the second.
std::unique_ptr<juce::Component> presetGrid(bool electronicKit, bool jazzPreset = true)
{
    auto scene = std::make_unique<KitScene>(KitOptions{.electronicKit = electronicKit, .jazzPreset = jazzPreset});
    scene->show<DrumKitGridScreen>(scene->world().holders());
    return scene;
}

std::unique_ptr<juce::Component> kitLoading()
{
    auto scene = std::make_unique<KitScene>(KitOptions{});
    auto& world = scene->world();
    runtime::ScopedTaskScheduler useClock(scene->clock());
    // Loading is started and moved to a quarter before the widget exists, so the view is built on
    // that state and its ring shows 0.25 without further events.
    world.drumKits->startLoadingDrumKit();
    world.drumKits->drumKitLoaded(0.25);
    scene->show<DrumKitLoadingWidget>(scene->world().holders().loading(), 1.0);
    return scene;
}

// `depth` picks the page on top rather than counting pages: 0 shows the settings alone, 1 puts
// handedness over them, 2 puts the twist gesture there instead.
std::unique_ptr<juce::Component> settingsPages(int depth)
{
    auto scene = std::make_unique<KitScene>(KitOptions{.snareGesture = true});
    // The factories go into std::function, which needs copyable captures, so they hold a plain
    // pointer instead of the unique_ptr. It stays valid because showPages() calls them while the
    // scene is alive.
    auto* raw = scene.get();
    std::vector<std::function<std::unique_ptr<juce::Component>()>> pages = {
        [raw] { return std::make_unique<DrumKitSettingsScreen>(raw->world().holders()); }};
    if (depth == 1)
        pages.push_back([raw] { return std::make_unique<HandednessScreen>(raw->world().holders()); });
    if (depth == 2)
        pages.push_back([raw] { return std::make_unique<TwistGestureScreen>(raw->world().holders()); });
    scene->showPages(std::move(pages));
    return scene;
}

std::unique_ptr<juce::Component> settingsDialog()
{
    auto scene = std::make_unique<KitScene>(KitOptions{});
    auto* raw = scene.get();
    auto& navigator = scene->showPages({[raw] { return std::make_unique<TwistGestureScreen>(raw->world().holders()); }});
    // The dialog is opened over the page before the scene is returned; the settling in resized()
    // then brings its opening to an end.
    runtime::ScopedTaskScheduler useClock(scene->clock());
    (void)showKelvantoDialog(navigator, std::make_unique<DrumKitSettingsDialog>(nullptr, nullptr), true);
    return scene;
}

// The names are the keys the probe tests pass to renderNamedScene(), and the sizes anchor their
// pixel rectangles: the mirrored ride is sought at 455 - 382 = 73. Change either together with the
// tests.
const SceneRegistrar kitRight({"kit-right", 455, 299, [] { return kitPicture({}); }});
const SceneRegistrar kitLeft({"kit-left", 455, 299, [] { return kitPicture({.leftHanded = true}); }});
const SceneRegistrar kitHover({"kit-hover-and-hit", 455, 299, kitHoverAndHit});
const SceneRegistrar grid({"preset-grid", 375, 751, [] { return presetGrid(false); }});
const SceneRegistrar gridEkit({"preset-grid-ekit", 375, 751, [] { return presetGrid(true); }});
const SceneRegistrar gridOneKit({"preset-grid-one-kit", 375, 751, [] { return presetGrid(false, false); }});
const SceneRegistrar loading({"kit-loading-025", 455, 415, kitLoading});
const SceneRegistrar settings({"kit-settings", 375, 400, [] { return settingsPages(0); }});
const SceneRegistrar handedness({"handedness", 375, 520, [] { return settingsPages(1); }});
const SceneRegistrar twist({"twist-gesture", 375, 420, [] { return settingsPages(2); }});
const SceneRegistrar dialog({"settings-dialog", 375, 520, settingsDialog});

}  // namespace
}  // namespace kelvanto::scenes
