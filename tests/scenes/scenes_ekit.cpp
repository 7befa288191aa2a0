// The electronic kit screens over the built-in kit: the new-device dialog over the window, the
// configuration page (introduction, and the part selection with three parts assigned), and the
// assignment page's looks for the hi-hat's outer zone and pedal and for the snare.
#include "scene_registry.h"
#include "scenes_ekit.h"
#include "support/drum_kit_holder.h"
#include "support/temporary_platform.h"

#include "runtime/ManualScheduler.h"
#include "screens/electronic_drum_kit/assignment_flow_screen.h"
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"
#include "screens/electronic_drum_kit/device_detected_screen.h"
#include "services/database/assignment_database_service.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/page_scaffold.h"

namespace kelvanto::scenes {
namespace {

using namespace std::chrono_literals;

constexpr int windowWidth = 831, windowHeight = 751;

// A window's root navigator on its own manual clock, with the app's holders over the built-in kit
// of a database of its own.
class EkitScene : public juce::Component {
public:
    EkitScene()
        : drumKits(testing::readDrumKitHolder(clock))
    {
        navigator = std::make_unique<Navigator>(clock);
        addAndMakeVisible(*navigator);
    }
    ~EkitScene() override { navigator.reset(); }

    ElectronicKitHolders holders() { return {*drumKits, notes, hover, ekit}; }

    // Runs the clock and draws frames until every transition and pause has ended.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            clock.advance(1000ms);
            clock.frame();
            clock.runUntilIdle();
        }
    }
    void resized() override
    {
        navigator->setBounds(getLocalBounds());
        settle();
    }

    testing::TemporaryPlatform platform;
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler tasks{clock};
    std::shared_ptr<DrumKitModel> drumKits;
    NotesModel notes;
    HoverModel hover{clock};
    ElectronicDrumKitModel ekit;
    std::unique_ptr<Navigator> navigator;
};

class DeviceDetectedScene : public EkitScene {
public:
    DeviceDetectedScene()
    {
        PageScaffold::Options options;
        options.showNavigationBar = false;
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(
            std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "free-play", options)));
        (void)showKelvantoDialog(
            *navigator, std::make_unique<DeviceDetectedDialog>(holders(), "TD-17 Electronic Kit", "TD-17 Electronic Kit"));
    }
};

class ConfigurationScene : public EkitScene {
public:
    ConfigurationScene(const std::string& deviceId, bool showIntroduction, ZoneNotes stored)
    {
        if (!stored.empty()) {
            (void)AssignmentDatabaseService::insertAssignments(stored, deviceId);
            clock.runUntilIdle();
        }
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(
            std::make_unique<ConfigureElectronicDrumKitScreen>(holders(), juce::String(deviceId), deviceId, showIntroduction)));
    }
};

// The assignment page of the part named `partName`, after the strikes `script` gives.
class AssignmentScene : public EkitScene {
public:
    AssignmentScene(const std::string& partName, const std::function<void(AssignmentScene&)>& script)
    {
        (void)ekit.setupDrumKits(*drumKits, deviceId);
        clock.runUntilIdle();
        for (const auto& item : drumKits->drumKitItems())
            if (item.soundName == partName)
                ekit.selectDrumKit(item);
        navigator->setInitialRoute(
            std::make_unique<CrossDissolveRoute>(std::make_unique<AssignmentFlowScreen>(holders(), "Drum Kit", clock)));
        script(*this);
    }

    void strike(int note) { ekit.hitNote(Note{deviceId, note, 100.0, 0.0}); }
    // Strikes, then lets the pause after a finished zone pass, frame by frame as a player would.
    void strikeZone(int note, int times)
    {
        for (int i = 0; i < times; ++i)
            strike(note);
        for (auto passed = 0ms; passed <= ElectronicDrumKitModel::stepPause; passed += 20ms) {
            clock.advance(20ms);
            clock.frame();
            clock.runUntilIdle();
        }
    }

    static constexpr const char* deviceId = "Scene Kit";
};

void nothing(AssignmentScene&)
{
}

// Every zone of the hi-hat: open outer and inner, the pedal, closed outer and inner.
void wholeHiHat(AssignmentScene& scene)
{
    scene.strikeZone(70, 2);
    scene.strikeZone(71, 2);
    scene.strikeZone(72, 1);
    scene.strikeZone(73, 2);
    scene.strikeZone(74, 2);
}

void registerAssignment(const char* name, const char* partName, void (*script)(AssignmentScene&))
{
    SceneRegistrar(
        {name, windowWidth, windowHeight, [partName, script] { return std::make_unique<AssignmentScene>(partName, script); }});
}

const SceneRegistrar deviceDetected({"device-detected", windowWidth, windowHeight,
                                     [] { return std::make_unique<DeviceDetectedScene>(); }});
const SceneRegistrar introduction({"ekit-intro", windowWidth, windowHeight,
                                   [] { return std::make_unique<ConfigurationScene>("Intro Kit", true, ZoneNotes{}); }});
const SceneRegistrar selection({"ekit-selection", windowWidth, windowHeight, [] {
                                    return std::make_unique<ConfigurationScene>("Selection Kit", true,
                                                                                ZoneNotes{{AssignmentStepType::snare, 60},
                                                                                          {AssignmentStepType::kick, 61},
                                                                                          {AssignmentStepType::hiTom, 62}});
                                }});

const bool assignmentScenes = [] {
    registerAssignment(hiHatOuterReady, "HiHat", nothing);
    registerAssignment(hiHatOuterCounting, "HiHat", [](AssignmentScene& scene) { scene.strike(70); });
    registerAssignment(hiHatOuterError, "HiHat", [](AssignmentScene& scene) {
        scene.strike(70);
        scene.strike(75);
    });
    registerAssignment(hiHatCompleted, "HiHat", wholeHiHat);
    registerAssignment(hiHatPedal, "HiHat", [](AssignmentScene& scene) {
        scene.strikeZone(70, 2);
        scene.strikeZone(71, 2);
    });
    registerAssignment(snareReady, "Snare", nothing);
    registerAssignment(snareCounting, "Snare", [](AssignmentScene& scene) {
        scene.strike(60);
        scene.strike(60);
    });
    registerAssignment(snareError, "Snare", [](AssignmentScene& scene) {
        scene.strike(60);
        scene.strike(60);
        scene.strike(61);
    });
    registerAssignment(snareCompleted, "Snare", [](AssignmentScene& scene) { scene.strikeZone(60, 4); });
    return true;
}();

}  // namespace
}  // namespace kelvanto::scenes
