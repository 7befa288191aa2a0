// The free play pane with no device and with two sensors, the connection screen, the device list
// (two sensors and an electronic kit), the sensor settings and placement pages, and the whole
// window with a sensor connected: real holders on a seeded database, host reports delivered as
// the dispatcher delivers them, and a clock that moves only as the scene says.
#include "scene_registry.h"
#include "scene_views.h"

#include "state/tab_bar_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/app/kelvanto_app.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/device_list_screen.h"
#include "screens/connection/sensor_config_screen.h"
#include "screens/connection/sensor_placement_screen.h"
#include "screens/free_play/free_play_screen.h"
#include "shell/package_info.h"
#include "support/free_play_scope.h"
#include "support/temporary_platform.h"
#include "utils/platform/wake_lock_handler.h"

namespace kelvanto::scenes {
namespace {

using namespace std::chrono_literals;
using testing::electronicKit;
using testing::motionSensor;

const auto leftStick = motionSensor("ZQ1 Stick", "AA:01", 87);
const auto rightStick = motionSensor("ZQ1 Stick 2", "AA:02", 64);
const auto footSensor = motionSensor("ZQ2 Foot", "AA:03", 100, true);

// A scene keeps no screen awake.
class NoScreenWakeLock final : public ScreenWakeLock {
public:
    void setEnabled(bool) override {}
};

// The holders on the seeded database (the built-in kit selected), the clock and a wake lock
// handler of the scene's own (the app's one would outlive the scene's clock).
class FreePlayWorld {
public:
    FreePlayWorld()
    {
        auto created = DrumKitModel::create();
        clock.runUntilIdle();
        holders = std::make_unique<testing::FreePlayScope>(clock,
                                                           created.isDone() && !created.hasFailed() ? created.result() : nullptr);
    }

    // Lets time pass in frames of 16 ms.
    void run(runtime::Milliseconds duration)
    {
        const auto until = clock.now() + duration;
        while (clock.now() < until) {
            clock.advance(std::min(runtime::Milliseconds(16), until - clock.now()));
            clock.frame();
        }
    }

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    testing::TemporaryPlatform platform;
    NoScreenWakeLock screenLock;
    WakeLockHandler wakeLock{clock, screenLock};
    std::unique_ptr<testing::FreePlayScope> holders;
};

// A scene that owns its world and one view made in it.
class WorldScene : public juce::Component {
public:
    using Make = std::function<std::unique_ptr<juce::Component>(FreePlayWorld&)>;
    using Prepare = std::function<void(FreePlayWorld&, juce::Component&)>;

    WorldScene(Make make, Prepare prepare, int width, int height)
    {
        view_ = make(world_);
        addAndMakeVisible(*view_);
        view_->setBounds(0, 0, width, height);
        world_.run(250ms);  // the searching animation's first frame has faded in
        if (prepare)
            prepare(world_, *view_);
        world_.run(32ms);
    }
    ~WorldScene() override { view_.reset(); }

    void resized() override { view_->setBounds(getLocalBounds()); }

private:
    FreePlayWorld world_;
    std::unique_ptr<juce::Component> view_;
};

Scene worldScene(const char* name, int width, int height, WorldScene::Make make, WorldScene::Prepare prepare = {})
{
    return {name, width, height, [=] { return std::make_unique<WorldScene>(make, prepare, width, height); }};
}

std::unique_ptr<juce::Component> freePlayPane(FreePlayWorld& world)
{
    return std::make_unique<FreePlayScreen>(world.holders->scope, world.clock, &world.wakeLock);
}

// Two sensors connected a while ago; the left stick has just struck the snare.
void twoSensorsStriking(FreePlayWorld& world, juce::Component&)
{
    world.holders->report({leftStick, rightStick});
    world.run(1800ms);
    world.holders->strike("AA:01", 110.0, 38);
    world.run(40ms);
}

const SceneRegistrar freePlayNoDevice(worldScene("free-play-no-device", 455, 751, freePlayPane));
const SceneRegistrar freePlayTwoSensors(worldScene("free-play-two-sensors", 455, 751, freePlayPane, twoSensorsStriking));

const SceneRegistrar connectEmpty(worldScene("connect-empty", 375, 751, [](FreePlayWorld& world) {
    return std::make_unique<BluetoothConnectionScreen>(nullptr, world.holders->scope, world.clock);
}));

const SceneRegistrar deviceList(worldScene(
    "device-list", 375, 751,
    [](FreePlayWorld& world) {
        world.holders->report({leftStick, footSensor, electronicKit("TD-1 Kit")});
        return std::make_unique<DeviceListScreen>(nullptr, world.holders->scope, world.clock);
    },
    [](FreePlayWorld& world, juce::Component&) {
        world.holders->strike("AA:03", 127.0, 36);
        world.run(64ms);
    }));

const SceneRegistrar deviceListEmpty(worldScene("device-list-empty", 375, 751, [](FreePlayWorld& world) {
    return std::make_unique<DeviceListScreen>(nullptr, world.holders->scope, world.clock);
}));

const SceneRegistrar sensorConfig(worldScene("sensor-config", 375, 751, [](FreePlayWorld& world) {
    world.holders->report({leftStick, rightStick});
    world.holders->sensors().getSensor("AA:01")->updateName("Left hand");
    return std::make_unique<SensorConfigScreen>("AA:01", world.holders->scope, world.clock);
}));

const SceneRegistrar sensorPlacement(worldScene("sensor-placement", 375, 751, [](FreePlayWorld& world) {
    world.holders->report({leftStick, footSensor});
    return std::make_unique<SensorPlacementScreen>("AA:03", "ZQ2 Foot", world.holders->scope, world.clock);
}));

// The whole window `width` points wide, the free play pane on the right, one sensor connected
// (or none: the wide card at the pane's top left).
class FreePlayWindowScene : public juce::Component {
public:
    explicit FreePlayWindowScene(int width, bool withSensor = true)
    {
        packageInfo() = platform::AppVersion{"1.0.0", "1"};
        auto& scope = world_.holders->scope;
        scope.add(std::make_shared<TabBarModel>());
        TabBarServices services = TabBarServices::forApp(scope, lifecycle_);
        services.startFreePlayTracking = services.endActivityTracking = services.fetchAllData = [] {};
        services.syncFailedRequests = services.getTokenHeaders = [] {};
        services.loadDrumHeadImage = [](const juce::Component&) {};
        app_ =
            std::make_unique<KelvantoApp>(scope, nullptr, std::move(services),
                                          std::make_unique<FreePlayScreen>(scope, world_.clock, &world_.wakeLock), world_.clock);
        addAndMakeVisible(*app_);
        app_->setBounds(0, 0, width, 751);
        world_.clock.frame();
        if (withSensor) {
            world_.holders->report({leftStick});
            world_.run(1800ms);
            world_.holders->strike("AA:01", 120.0, 38);
        }
        world_.run(40ms);
    }
    ~FreePlayWindowScene() override { app_.reset(); }

    void resized() override { app_->setBounds(getLocalBounds()); }

private:
    FreePlayWorld world_;
    platform::AppLifecycle lifecycle_;
    std::unique_ptr<KelvantoApp> app_;
};

const SceneRegistrar freePlayWindow({"free-play-window", 831, 751, [] { return std::make_unique<FreePlayWindowScene>(831); }});
const SceneRegistrar freePlayWindowWide({"free-play-window-1126", 1126, 751,
                                         [] { return std::make_unique<FreePlayWindowScene>(1126, false); }});
const SceneRegistrar freePlayWindowWider({"free-play-window-1400", 1400, 751,
                                          [] { return std::make_unique<FreePlayWindowScene>(1400, false); }});
const SceneRegistrar freePlayWindowWidest({"free-play-window-2560", 2560, 751,
                                           [] { return std::make_unique<FreePlayWindowScene>(2560, false); }});

}  // namespace
}  // namespace kelvanto::scenes
