// An electronic kit from connection to playing, on the real engine: the program's engine plays on
// a JACK dummy server, and a virtual electronic kit (a MIDI device that never greets like a
// sensor) connects through the virtual MIDI backend. The new-kit dialog appears once; "Get
// Started" opens the configuration; each part is pressed in the picture and its zones are struck
// on the kit; the assignments are stored and sent to the program; a stroke on the pad assigned to
// the snare then plays the snare.
#include "Interop/HostStartup.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "support/engine_built_under_jack_lock.h"
#include "support/jack_dummy_server.h"
#include "support/ends_engine.h"
#include "support/message_pump.h"
#include "support/drum_kit_holder.h"
#include "support/temporary_platform.h"
#include "support/wav_peak.h"

#include "models/classes/assignment_step_content.h"
#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/electronic_drum_kit/assignment_flow_screen.h"
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"
#include "screens/electronic_drum_kit/device_detected_presenter.h"
#include "screens/electronic_drum_kit/device_detected_screen.h"
#include "services/database/assignment_database_service.h"
#include "services/database/database_handler.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "services/platform/platform_services.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <dlfcn.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;
using testing::peakOfWav;
using testing::pumpMessagesAndFramesUntil;
using testing::pumpMessagesFor;
using testing::pumpMessagesUntil;

constexpr const char* kitName = "Nitro Mesh Kit";
constexpr const char* snareSample =
    R"([{"id":"1","velocity_min":1,"velocity_max":127,"sound_file":"SampleLibraries_Standard_Snare_Snare_16_hard_flac","library_id":2,"midi_note":38}])";

void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

// The kit's own note for each zone: far from the General MIDI drum notes.
int kitNoteFor(AssignmentStepType step)
{
    return 70 + static_cast<int>(step);
}

// The holders the app registers at its root, as far as these pages need them.
struct Root final : RootHolders {
    NotesModel* notes = nullptr;
    HoverModel* hover = nullptr;
    SensorsModel* sensors = nullptr;
    DrumKitModel* drumKits = nullptr;
    ElectronicDrumKitModel* ekit = nullptr;

    SensorsModelMessages* sensorsModel() override { return sensors; }
    BluetoothDevicesModelMessages* bluetoothDevicesModel() override { return nullptr; }
    NotesModelMessages* notesModel() override { return notes; }
    HoverModelMessages* hoverModel() override { return hover; }
    StitchingModelMessages* stitchingModel() override { return nullptr; }
    PermissionModelMessages* permissionModel() override { return nullptr; }
    DrumKitModelMessages* drumKitModel() override { return drumKits; }
    UserModel* userModel() override { return nullptr; }
    ElectronicDrumKitModel* electronicDrumKitModel() override { return ekit; }
};

class ElectronicKitEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.start())
            GTEST_SKIP() << "no JACK dummy server: " << server.getError();
        platform = std::make_unique<testing::TemporaryPlatform>();
        // Recordings go to the documents folder of a home of the test's own.
        setenv("HOME", platform->folder().getFullPathName().toRawUTF8(), 1);

        tasks = std::make_unique<runtime::ScopedTaskScheduler>(clock);
        drumKits = testing::readDrumKitHolder(clock);
        hover = std::make_unique<HoverModel>(clock);
        root.notes = &notes;
        root.hover = hover.get();
        root.sensors = &sensors;
        root.drumKits = drumKits.get();
        root.ekit = &ekit;
        setRootHolders([this] { return &root; });
        hostMessageReferences().sensorsModel = &sensors;
        hostMessageReferences().notesModel = &notes;
        hostMessageReferences().drumKitModel = drumKits.get();
        hostMessageReferences().electronicDrumKitModel = &ekit;

        navigator = std::make_unique<Navigator>(clock);
        navigator->setBounds(0, 0, 831, 751);
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>()));
        presenter = std::make_unique<DeviceDetectedPresenter>(ElectronicKitHolders{*drumKits, notes, *hover, ekit}, *navigator);
        presenter->setStillConnected([this](const std::string& id) { return sensors.getSensor(id) != nullptr; });
        sensors.setNewDrumKitPresenter([this](const Sensor& offered) {
            ++offers;
            return presenter->offer(offered);
        });

        MidiDeviceHandler::setInstanceBackend(backend);
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
        initNativeMessaging();
        ASSERT_TRUE(pumpMessagesUntil([] { return HostStartup::engineIfSetUp() != nullptr; }, 10000)) << "the engine starts";
    }

    void TearDown() override
    {
        // The engine ends before the fixture's sensor, backend and JACK server go.
        testing::endProgramEngine();
        presenter.reset();
        navigator.reset();
        hostMessageReferences() = {};
        setRootHolders({});
        setMethodChannelInstaller({});
        interop::setSymbolLookupForTesting(nullptr, false);
        hover.reset();
        drumKits.reset();
        clock.runUntilIdle();
        tasks.reset();
        platform.reset();
    }

    // Lets the program's messages arrive and the app's clock run, frame by frame, until the
    // condition holds (at most about ten seconds of messages).
    bool settleUntil(const std::function<bool()>& condition) { return pumpMessagesAndFramesUntil(clock, condition, 10000); }

    template <typename Page> Page* topPage() const
    {
        auto* route = navigator->topRoute();
        return route != nullptr ? dynamic_cast<Page*>(&route->page()) : nullptr;
    }

    // A point of the canvas where a press reaches the part, found by the picture's own hit test.
    static std::optional<juce::Point<float>> pointOnPart(const DrumKitWidget& picture, size_t index)
    {
        for (float y = 0; y < DrumKitWidget::canvasHeight; y += 2)
            for (float x = 0; x < DrumKitWidget::canvasWidth; x += 2)
                if (picture.partAt({x, y}) == index)
                    return juce::Point<float>(x, y);
        return std::nullopt;
    }

    void strike(int note) { kit->sendToHost(juce::MidiMessage::noteOn(10, note, static_cast<juce::uint8>(100))); }

    testing::JackDummyServer server;
    const testing::EngineBuiltUnderJackLock engineUnderLock;
    std::unique_ptr<testing::TemporaryPlatform> platform;
    runtime::ManualScheduler clock;
    std::unique_ptr<runtime::ScopedTaskScheduler> tasks;
    std::shared_ptr<DrumKitModel> drumKits;
    NotesModel notes;
    std::unique_ptr<HoverModel> hover;
    SensorsModel sensors;
    ElectronicDrumKitModel ekit;
    Root root;
    std::unique_ptr<Navigator> navigator;
    std::unique_ptr<DeviceDetectedPresenter> presenter;
    int offers = 0;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::shared_ptr<VirtualMidiBackend::Device> kit;
};

TEST_F(ElectronicKitEndToEnd, NewKitIsOfferedOnceConfiguredPartByPartAndPlaysTheAssignedDrums)
{
    interop::loadInstruments(snareSample);
    interop::requestSensors();
    kit = backend->addDevice(kitName);

    // The kit is listed and offered: the new-device dialog shows once.
    ASSERT_TRUE(settleUntil([&] {
        return topPage<juce::Component>() != nullptr && dynamic_cast<DialogRoute*>(navigator->topRoute()) != nullptr;
    })) << "the new-device dialog appears";
    auto& offer = dynamic_cast<DeviceDetectedDialog&>(dynamic_cast<DialogRoute*>(navigator->topRoute())->content());
    EXPECT_EQ(offer.screen().deviceId(), kitName);
    EXPECT_EQ(platform->preferences().getBool(std::string(SensorsModel::shownDrumKitKeyPrefix) + kitName), true);
    pumpMessagesFor(1500);  // the program keeps polling its devices
    EXPECT_EQ(offers, 1);

    offer.screen().getStartedButton().options().onPressed();
    ASSERT_TRUE(settleUntil([&] { return topPage<ConfigureElectronicDrumKitScreen>() != nullptr && !navigator->isAnimating(); }));
    auto& configuration = *topPage<ConfigureElectronicDrumKitScreen>();
    EXPECT_EQ(navigator->routeCount(), 2u) << "the configuration took the dialog's place";
    ASSERT_TRUE(configuration.selecting());

    // Each part: pressed in the picture, its zones struck on the kit, then Continue.
    int assigned = 0;
    for (const auto kind : allDrumKitItemTypes) {
        auto& picture = configuration.picture();
        const auto& parts = picture.sortedParts();
        const auto index =
            std::find_if(parts.begin(), parts.end(), [&](const DrumKitItem& item) { return itemType(item) == kind; });
        ASSERT_NE(index, parts.end()) << static_cast<int>(kind);
        SCOPED_TRACE(index->soundName);
        const auto point = pointOnPart(picture, static_cast<size_t>(index - parts.begin()));
        ASSERT_TRUE(point.has_value());
        (void)picture.checkNoteHit(*point);
        ASSERT_TRUE(settleUntil([&] { return topPage<AssignmentFlowScreen>() != nullptr && !navigator->isAnimating(); }));
        auto& page = *topPage<AssignmentFlowScreen>();

        for (const auto step : assignment_step::chain(kind)) {
            for (int strikeIndex = 0; strikeIndex < assignment_step::totalTries(step); ++strikeIndex) {
                const auto sequence = notes.noteSequence();
                strike(kitNoteFor(step));
                ASSERT_TRUE(settleUntil([&] { return notes.noteSequence() > sequence; })) << "the stroke reaches the page";
            }
            // The pause after the zone.
            ASSERT_TRUE(settleUntil([&] { return ekit.selectedPart()->tries == 0 || ekit.selectedPart()->isCompleted; }));
            ASSERT_FALSE(ekit.selectedPart()->errorTry.has_value());
        }
        ASSERT_TRUE(ekit.selectedPart()->isCompleted);
        ASSERT_NE(page.actionButton(), nullptr);
        EXPECT_EQ(page.actionButton()->options().title, "Continue");
        page.actionButton()->options().onPressed();
        ++assigned;
        ASSERT_TRUE(settleUntil([&] { return topPage<ConfigureElectronicDrumKitScreen>() != nullptr && !ekit.selectedPart(); }))
            << "the page closed and the picture saved";
        EXPECT_EQ(configuration.messageText(),
                  juce::String(assigned) + " / 8 " + (assigned == 1 ? "part" : "parts") + " assigned.");
    }
    ASSERT_NE(configuration.button(), nullptr);
    EXPECT_EQ(configuration.button()->options().title, "Done");

    // Every zone is stored for the kit.
    auto stored = AssignmentDatabaseService::fetchAssignments(kitName);
    clock.runUntilIdle();
    EXPECT_EQ(stored.result().size(), 16u);

    // The kit's snare pad now plays the snare.
    interop::prepareRecording();
    interop::startRecording();
    pumpMessagesFor(100);
    const auto sequence = notes.noteSequence();
    strike(kitNoteFor(AssignmentStepType::snare));
    ASSERT_TRUE(settleUntil([&] { return notes.noteSequence() > sequence; }));
    EXPECT_EQ(notes.lastNote()->midiNote, 38) << "the program reports the assigned drum";
    pumpMessagesFor(300);
    interop::stopRecording();
    // The recorder's writer thread finishes the file in its own time: wait for the stroke in it,
    // on a busy machine too.
    const auto recordedPeak = [&] {
        const auto recordings =
            platform->folder().getChildFile("Documents").findChildFiles(juce::File::findFiles, false, "*.wav");
        return recordings.isEmpty() ? -1.0f : peakOfWav(recordings.getFirst());
    };
    EXPECT_TRUE(pumpMessagesUntil([&] { return recordedPeak() > 0.05f; }, 10000))
        << "the snare is heard, peak " << recordedPeak();
}

}  // namespace
}  // namespace kelvanto
