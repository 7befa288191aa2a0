// The program's own engine, built by the start-up task behind the exported functions, on a JACK
// dummy server and the virtual MIDI backend: a simulated sensor connects and is listed with its
// address, the kit's pads reach it, the embedded snare loads, and the sensor's stroke reaches the
// app library as "handleNoteOn" and sounds in what the engine renders (captured by its recorder).
#include "Interop/HostStartup.h"
#include "Interop/ScriptApiBinding.h"
#include "Communication/SensorProtocolSettings.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "runtime/HostExports.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "support/engine_built_under_jack_lock.h"
#include "support/jack_dummy_server.h"
#include "support/message_pump.h"
#include "support/ends_engine.h"
#include "support/simulated_sensor.h"
#include "support/temporary_home.h"
#include "support/wav_peak.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

using kelvanto::runtime::PortMessage;
using kelvanto::testing::EndsEngine;
using kelvanto::testing::peakOfWav;
using kelvanto::testing::pumpMessagesFor;
using kelvanto::testing::pumpMessagesUntil;
using kelvanto::testing::SimulatedSensor;

constexpr int snare = 38;

// Collects the app library's messages; the port delivers on the message thread.
struct AppPort {
    std::vector<PortMessage> received;
    kelvanto::runtime::ReceivePort port{[this](const PortMessage& m) { received.push_back(m); }};

    std::vector<PortMessage> named(const std::string& name) const
    {
        std::vector<PortMessage> found;
        for (const auto& message : received)
            if (!message.empty() && std::get<std::string>(message[0]) == name)
                found.push_back(message);
        return found;
    }
};

TEST(ProgramEngine, SensorIsListedTakesItsPadsAndItsStrokeIsHeardAndReported)
{
    kelvanto::testing::JackDummyServer server;
    if (!server.start())
        GTEST_SKIP() << "no JACK dummy server: " << server.getError();

    // Recordings go to the documents folder of a home of the test's own.
    kelvanto::testing::TemporaryHome temporaryHome;
    const auto& home = temporaryHome.folder();

    auto backend = std::make_shared<VirtualMidiBackend>();
    MidiDeviceHandler::setInstanceBackend(backend);
    SimulatedSensor::Identity identity;
    identity.helloConstant = SensorProtocolSettings::handshakeConstant();
    SimulatedSensor sensor(*backend, "ZQ1 Right", identity);

    AppPort app;
    const EndsEngine endsEngine;
    const kelvanto::testing::EngineBuiltUnderJackLock engineUnderLock;
    ASSERT_EQ(InitializeScriptApi(const_cast<KelvantoScriptApiData*>(KelvantoScriptApiGetData())), 0);
    SetScriptApiMessagePort(app.port.number());
    ASSERT_TRUE(pumpMessagesUntil([] { return HostStartup::engineIfSetUp() != nullptr; }, 10000));

    // The start-up task greeted the devices: once the handshake is done the list shows the address.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            for (const auto& message : app.named("handleAvailableMidiDevicesUpdated"))
                if (juce::String(std::get<std::string>(message[1])).contains("\"uuid\": \"a:0:ff:12:3:b4\""))
                    return true;
            return false;
        },
        10000))
        << "the device list carries the sensor's address";

    setupDrumKit(strdup(R"([{"type":"HandRow1","yaw":10,"pitch":-5,"note_normal":38,"color":"#102030"}])"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return sensor.getCommitCount() >= 1; }, 10000)) << "the pads reach the sensor";
    EXPECT_EQ(sensor.getPadSlots().at(0).noteNormal, snare);

    loadInstruments(strdup(
        R"([{"id":"1","velocity_min":1,"velocity_max":127,"sound_file":"SampleLibraries_Standard_Snare_Snare_16_hard_flac","library_id":2,"midi_note":38}])"));
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            for (const auto& message : app.named("handleDrumkitLoaded"))
                if (std::get<double>(message[1]) == 1.0)
                    return true;
            return false;
        },
        10000))
        << "the kit loads";

    prepareRecording();
    startRecording();
    pumpMessagesFor(100);
    sensor.strike(snare, 110);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !app.named("handleNoteOn").empty(); }, 5000));
    pumpMessagesFor(300);
    stopRecording();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !app.named("stoppedAudioRecording").empty(); }, 5000));

    const auto noteOn = app.named("handleNoteOn").front();
    EXPECT_EQ(std::get<std::string>(noteOn[1]), "a:0:ff:12:3:b4");
    EXPECT_EQ(std::get<int32_t>(noteOn[3]), snare);
    EXPECT_EQ(std::get<double>(noteOn[4]), 110.0);

    const juce::File recording(juce::String(std::get<std::string>(app.named("stoppedAudioRecording").front()[1])));
    ASSERT_TRUE(recording.existsAsFile()) << recording.getFullPathName();
    EXPECT_TRUE(recording.isAChildOf(home));
    EXPECT_GT(kelvanto::testing::peakOfWav(recording), 0.05f) << "the stroke is heard";
}

}  // namespace
