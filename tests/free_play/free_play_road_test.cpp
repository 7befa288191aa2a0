// The main road of free play in one process: the program's own engine on the headless JACK
// device and the virtual MIDI backend, the app library started as the program starts it (its
// holders, the message dispatcher, the real bindings to the program's exports), the free play
// pane and the device list on those holders, and a simulated motion sensor that connects and
// strikes. The device list shows the sensor with its battery and "Stick", the stroke reaches the
// app as "handleNoteOn", the sensor's hit meter and the kit's snare react, and the stroke sounds
// in what the engine plays. The engine runs in real time; the app's clock and frames are the
// manual scheduler's, moved on while the test waits for the engine.
#include "support/engine_built_under_jack_lock.h"
#include "support/jack_dummy_server.h"
#include "support/message_pump.h"
#include "support/ends_engine.h"
#include "support/simulated_sensor.h"
#include "support/temporary_home.h"
#include "support/temporary_platform.h"
#include "support/sanitizer_slowdown.h"
#include "support/wav_peak.h"

#include "Communication/SensorProtocolSettings.h"
#include "Interop/HostStartup.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"

#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/app/kelvanto_app.h"
#include "screens/connection/device_connected_item.h"
#include "screens/connection/device_list_screen.h"
#include "screens/free_play/free_play_screen.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "shell/app_holders.h"
#include "shell/app_startup.h"
#include "shell/package_info.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "utils/platform/wake_lock_handler.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"

#include <gtest/gtest.h>

#include <iostream>

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

constexpr int snare = 38;
constexpr const char* sensorAddress = "a:0:ff:12:3:b4";

class QuietScreenLock final : public ScreenWakeLock {
public:
    void setEnabled(bool) override {}
};

// The loudest sample of the newest recording in the documents folder under `home`.
float peakOfNewestRecording(const juce::File& home)
{
    juce::File newest;
    for (const auto& file : home.findChildFiles(juce::File::findFiles, true, "Recording*.wav"))
        if (newest == juce::File() || file.getLastModificationTime() > newest.getLastModificationTime())
            newest = file;
    return peakOfWav(newest);
}

TEST(FreePlayRoad, SensorConnectsIsListedStrikesAndIsSeenAndHeard)
{
    JackDummyServer server;
    if (!server.start())
        GTEST_SKIP() << "no JACK dummy server: " << server.getError();

    // Recordings go to the documents folder of a home of the test's own.
    TemporaryHome temporaryHome;
    const auto& home = temporaryHome.folder();

    auto backend = std::make_shared<VirtualMidiBackend>();
    MidiDeviceHandler::setInstanceBackend(backend);
    SimulatedSensor::Identity identity;
    identity.helloConstant = SensorProtocolSettings::handshakeConstant();
    SimulatedSensor sensor(*backend, "ZQ1 Right", identity);

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler appClock(clock);
    // Waits for the engine in real time while the app's clock and frames move on.
    // The bound is generous: on a busy machine the kit alone can take many seconds to load.
    const auto drive = [&](const std::function<bool()>& condition, int timeoutMs = 30000) {
        return pumpMessagesAndFramesUntil(clock, condition, timeoutMs);
    };

    // Declared after the server, the backend and the sensor, so the engine ends before them.
    EndsEngine endsEngine;
    const EngineBuiltUnderJackLock engineUnderLock;
    TemporaryPlatform platform(TemporaryPlatform::Database::leftToStartUp);
    auto started = startApp(platform.preferences(), StartupOptions::forProgram());
    ASSERT_TRUE(drive([&] { return started.isDone(); }, 20000)) << "the app starts";
    ASSERT_FALSE(started.hasFailed());
    ASSERT_NE(HostStartup::engineIfSetUp(), nullptr);
    runtime::AppScope root;
    registerRootHolders(root, started.result().holders);
    runtime::AppScope::setRoot(&root);
    routeHostMessagesToRoot();

    // The window's root with the free play pane on the right, at the window's smallest size.
    ScopedAppLookAndFeel lookAndFeel;
    QuietScreenLock screenLock;
    WakeLockHandler wakeLock(clock, screenLock);
    platform::AppLifecycle lifecycle;
    TabBarServices services = TabBarServices::forApp(root, lifecycle);
    services.startFreePlayTracking = services.endActivityTracking = services.fetchAllData = [] {};
    services.syncFailedRequests = services.getTokenHeaders = [] {};
    services.loadDrumHeadImage = [](const juce::Component&) {};
    KelvantoApp app(root, &platform.preferences(), std::move(services), std::make_unique<FreePlayScreen>(root, clock, &wakeLock),
                    clock);
    app.setBounds(0, 0, 831, 751);
    auto& pane = dynamic_cast<FreePlayScreen&>(app.home().freePlayPane());
    DeviceListScreen deviceList(nullptr, root, clock);
    deviceList.setBounds(0, 0, 375, 751);
    auto& sensors = root.get<SensorsModel>();
    auto& notes = root.get<NotesModel>();

    // The connection screen's request: the host greets the devices and reports them.
    interop::performHandshake();
    interop::requestSensors();
    ASSERT_TRUE(drive([&] { return sensors.getSensor(sensorAddress) != nullptr; })) << "the sensor is listed";
    ASSERT_TRUE(drive([&] { return deviceList.rows().size() == 1; }));
    auto* row = deviceList.rows().front();
    EXPECT_TRUE(juce::String(row->sensor().displayName()).startsWith("ZQ1 Right")) << row->sensor().displayName();
    EXPECT_FALSE(row->showsElectronicKit());
    EXPECT_EQ(row->detailText(), "87%, Stick");

    // The kit the app sent at start-up has loaded, and its pads have reached the sensor.
    ASSERT_TRUE(drive([&] { return sensor.getCommitCount() >= 1; })) << "the pads reach the sensor";
    auto* kitView = pane.kitView();
    ASSERT_NE(kitView, nullptr);
    auto& picture = kitView->picture();
    std::optional<size_t> snarePart;
    for (size_t i = 0; i < picture.sortedParts().size(); ++i)
        if (picture.sortedParts()[i].midiNote == snare && picture.partView(i) != nullptr)
            snarePart = i;
    ASSERT_TRUE(snarePart.has_value()) << "the kit shows a snare";

    interop::prepareRecording();
    interop::startRecording();
    pumpMessagesAndFramesFor(clock, generousMs(100));
    sensor.strike(snare, 110);
    ASSERT_TRUE(drive([&] { return notes.lastNote().has_value(); })) << "the stroke reaches the app";
    EXPECT_EQ(notes.lastNote()->deviceId, sensorAddress);
    EXPECT_EQ(notes.lastNote()->midiNote, snare);
    EXPECT_EQ(notes.lastNote()->velocity, 110.0);
    EXPECT_TRUE(drive([&] { return row->meter().level() > 0.8; }, 2000)) << "the hit meter rises";
    EXPECT_TRUE(drive([&] { return picture.partView(*snarePart)->popScale() > 1.0; }, 2000)) << "the snare pops";

    // The window as the player sees it now, for a look at the road's end.
    const auto window = app.createComponentSnapshot(app.getLocalBounds());
    const auto screenshot = juce::File::getCurrentWorkingDirectory().getChildFile("free-play-road-window.png");
    screenshot.deleteFile();
    if (juce::FileOutputStream stream(screenshot); stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(window, stream);
    std::cout << "window: " << screenshot.getFullPathName() << std::endl;

    pumpMessagesAndFramesFor(clock, generousMs(300));
    interop::stopRecording();
    // The recorder's writer thread finishes the file in its own time: wait for it, on a busy
    // machine too.
    EXPECT_TRUE(drive([&] { return peakOfNewestRecording(home) > 0.05f; }, 10000)) << "the stroke is heard";

    runtime::AppScope::setRoot(nullptr);
    setRootHolders({});
    hostMessageReferences() = {};
}

}  // namespace
}  // namespace kelvanto::testing
