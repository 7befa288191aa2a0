// Drives the exported functions as the app library does and checks what reaches the engine.
#include "Interop/HostStartup.h"
#include "Interop/ScriptApiBinding.h"
#include "runtime/HostExports.h"
#include "runtime/ScriptApi.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Records every command as one line, in the order the engine receives them.
class RecordingEngine final : public EngineCommands {
public:
    // The journal is held by reference and belongs to the fixture, so it can be read without
    // reaching the engine and must outlive it.
    explicit RecordingEngine(std::vector<std::string>& journal)
        : log(journal)
    {
    }

    void stopRequestingDevices() override { add("stopRequestingDevices"); }
    void requestSensors() override { add("requestSensors"); }
    void performHandshake() override { add("performHandshake"); }
    void setupDrumKit(const juce::String& pads) override { add("setupDrumKit " + pads); }
    void setupDrumKit(const juce::String& pads, const juce::String& address) override
    {
        // The " @" mark tells the two overloads apart in the journal, so a call routed to the
        // wrong one fails the comparison.
        add("setupDrumKit " + pads + " @" + address);
    }
    void setReverbDryWet(float wet) override { add("setReverbDryWet " + juce::String(wet)); }
    void loadMidiFile(juce::MemoryBlock data) override { add("loadMidiFile " + juce::String(data.getSize())); }
    void loadMusicFiles(juce::MemoryBlock optional, juce::MemoryBlock main) override
    {
        // Both sizes are logged because the text ends at the first zero byte: the eight bytes
        // "mp3\0data" are logged as "8 mp3". The size proves that the bytes after the zero arrived
        // too.
        add("loadMusicFiles " + juce::String(optional.getSize()) + " " + juce::String(main.getSize()) + " " + main.toString());
    }
    void playSong() override { add("playSong"); }
    void pauseSong() override { add("pauseSong"); }
    void stopSong() override { add("stopSong"); }
    void warmup() override { add("warmup"); }
    void endWarmup() override { add("endWarmup"); }
    void sendAssignmentStarted(int note) override { add("sendAssignmentStarted " + juce::String(note)); }
    void sendAssignmentStopped() override { add("sendAssignmentStopped"); }
    void sendDrumKitAssignment(const juce::String& a) override { add("sendDrumKitAssignment " + a); }
    void setSongPosition(double s) override { add("setSongPosition " + juce::String(s)); }
    void setSongSection(double s, double d) override { add("setSongSection " + juce::String(s) + " " + juce::String(d)); }
    void setVolume(int type, double gain) override { add("setVolume " + juce::String(type) + " " + juce::String(gain)); }
    void setPlaybackSpeed(double r) override { add("setPlaybackSpeed " + juce::String(r)); }
    void setSensorPlacement(bool isFoot, const juce::String& address) override
    {
        add(juce::String("setSensorPlacement ") + (isFoot ? "foot" : "stick") + " " + address);
    }
    void prepareRecording() override { add("prepareRecording"); }
    void startRecording() override { add("startRecording"); }
    void stopRecording() override { add("stopRecording"); }
    void playNote(int note) override { add("playNote " + juce::String(note)); }
    void loadInstruments(const juce::String& i) override { add("loadInstruments " + i); }
    // The two permission questions answer true and leave no line. A 0 from the exported function
    // therefore means that no engine was asked, and the journal stays limited to commands.
    bool bluetoothPermissionsGranted() override { return true; }
    bool requestAndroidPermissions() override { return true; }

private:
    void add(const juce::String& line) { log.push_back(line.toStdString()); }
    std::vector<std::string>& log;
};

// The app library hands over malloc'ed copies; the host frees them.
const char* handedOver(const char* text)
{
    // strdup allocates with malloc, so the receiver can release the copy with free; a string
    // literal passed directly could not be freed.
    return strdup(text);
}

const uint8_t* handedOver(const std::string& bytes)
{
    // The extra byte keeps the request above zero for empty data, where malloc may return null. It
    // is not written, so the receiver must go by the length passed beside the pointer.
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

// Start-up state is global to the process, so it is reset on both sides of each test. The factory
// only says how to build an engine; a test that needs one calls setUpEngine, which lets another
// test send commands while there is none.
class HostExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostStartup::resetForTesting();
        ScriptApiBinding::resetForTesting();
        // The factory captures the fixture and hands its journal to the engine, so neither may be
        // used once the fixture is destroyed.
        HostStartup::setEngineFactoryForTesting([this] { return std::make_unique<RecordingEngine>(engineLog); });
    }

    void TearDown() override
    {
        // Gives messages still queued a chance to run while the journal exists and the engine has
        // not been reset.
        kelvanto::testing::pumpMessagesFor(10);
        HostStartup::resetForTesting();
        ScriptApiBinding::resetForTesting();
    }

    // Follows the order a host needs: the script API first, then the port, then pumping messages
    // until the engine appears. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void setUpEngine()
    {
        ASSERT_EQ(InitializeScriptApi(const_cast<KelvantoScriptApiData*>(KelvantoScriptApiGetData())), 0);
        SetScriptApiMessagePort(42);
        ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return HostStartup::engineIfSetUp() != nullptr; }));
    }

    std::vector<std::string> engineLog;
};

TEST_F(HostExports, InitializeScriptApiAcceptsOnlyMajorVersionTwo)
{
    KelvantoScriptApiData older{1, 0, 0, nullptr};
    KelvantoScriptApiData newer{3, 0, 0, nullptr};
    // A different minor version, no entries and a null table are all accepted, so only the major
    // version decides here.
    KelvantoScriptApiData noEntries{2, 5, 0, nullptr};
    EXPECT_EQ(InitializeScriptApi(&older), -1);
    EXPECT_EQ(InitializeScriptApi(&newer), -1);
    EXPECT_EQ(InitializeScriptApi(nullptr), -1);
    EXPECT_EQ(InitializeScriptApi(&noEntries), 0);
}

TEST_F(HostExports, CommandsBeforeSetUpAreDroppedForGood)
{
    playNote(36);
    setupDrumKit(handedOver("[]"));
    // The recording engine would answer true, so 0 shows that the export itself answers when there
    // is no engine.
    EXPECT_EQ(bluetoothPermissionsGranted(), 0);
    EXPECT_EQ(requestAndroidPermissions(), 0);
    kelvanto::testing::pumpMessagesFor(20);
    EXPECT_TRUE(engineLog.empty());

    setUpEngine();
    kelvanto::testing::pumpMessagesFor(20);
    // Start-up greets the devices and starts the poll; the early commands never come back.
    EXPECT_EQ(engineLog, (std::vector<std::string>{"performHandshake", "requestSensors"}));
    EXPECT_EQ(bluetoothPermissionsGranted(), 1);
    EXPECT_EQ(requestAndroidPermissions(), 1);
}

TEST_F(HostExports, CommandsRunInCallOrderWithTheirArguments)
{
    setUpEngine();
    // Drops the start-up lines logged so far, so that the count of 11 below stands for the
    // commands of this test.
    engineLog.clear();

    setVolume(2, 0.5);
    playSong();
    // The placement number becomes a flag on the way: 2 arrives as stick and 1 as foot. Both
    // values are sent, so a swapped or constant flag would show.
    setSensorPlacement(2, handedOver("AA:BB"));
    setSensorPlacement(1, handedOver("AA:BB"));
    setupDrumKitWithDevice(handedOver("[{\"id\":1}]"), handedOver("CC:DD"));
    setReverbDryWet(0.25);
    loadInstruments(handedOver("Caf\xc3\xa9"));
    setupDrumKit(handedOver(""));
    // The optional file comes first and is empty, with a pointer that is not null and length 0; it
    // must arrive as an empty block and not shift the main file's bytes.
    sendMusicFiles(handedOver(std::string()), 0, handedOver(std::string("mp3\0data", 8)), 8);
    sendMidiFile(handedOver(std::string("MThd\0\0\0\x06", 8)), 8);
    // These three calls must leave no line: 14 calls are made and 11 lines expected. playNote
    // comes after them to show that later commands still get through.
    startAndroidBluetoothDiscovery();
    connectToAndroidBluetoothSensor(handedOver("id"));
    disconnectToAndroidBluetoothSensor(handedOver("id"));
    playNote(38);

    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return engineLog.size() == 11; }));
    // Reaching 11 lines ends the wait at once, so a little more pumping lets an unwanted twelfth
    // line appear before the comparison.
    kelvanto::testing::pumpMessagesFor(10);
    EXPECT_EQ(engineLog,
              (std::vector<std::string>{
                  "setVolume 2 0.5",
                  "playSong",
                  "setSensorPlacement stick AA:BB",
                  "setSensorPlacement foot AA:BB",
                  "setupDrumKit [{\"id\":1}] @CC:DD",
                  "setReverbDryWet 0.25",
                  "loadInstruments Caf\xc3\xa9",
                  "setupDrumKit ",
                  "loadMusicFiles 0 8 mp3",
                  "loadMidiFile 8",
                  "playNote 38",
              }));
}

}  // namespace
