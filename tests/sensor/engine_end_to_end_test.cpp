// The engine end to end on a machine without sound or MIDI hardware: the drum sampler plays on
// a JACK dummy server, a simulated sensor connects through the virtual MIDI backend, the device
// list, the notes and the hovers reach the app library's port, the kit's pads reach the sensor,
// and a stroke sounds in the block that follows its arrival.
#include "sensor_link_fixture.h"

#include "../synth/synth_test_support.h"
#include "Configuration/DrumKitConfigurator.h"
#include "Interop/KelvantoInteropSender.h"
#include "Interop/ScriptApiBinding.h"
#include "Sensor/DeviceHandlerSensorLink.h"
#include "Synth/BlockRecorder.h"
#include "runtime/JuceScheduler.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "support/jack_dummy_server.h"

#include <atomic>

using namespace kelvanto::testing;
using kelvanto::runtime::PortMessage;

namespace {

constexpr int snare = 38;

// Counts the rendered blocks and notes the first one that carries sound.
class BlockProbe final : public BlockRecorder {
public:
    void write(const float* const* channels, int numFrames) override
    {
        const int index = blocks.fetch_add(1);
        if (firstAudible.load() >= 0)
            return;
        for (int frame = 0; frame < numFrames; ++frame)
            if (std::abs(channels[0][frame]) > 0.01f) {
                firstAudible.store(index);
                return;
            }
    }

    std::atomic<int> blocks{0};
    std::atomic<int> firstAudible{-1};
};

// Notes, on the MIDI input thread, how many blocks had been rendered when a stroke arrived. It is
// added before the sampler, so it is told just after the sampler has queued the stroke: a thread
// switch between the two calls, while the audio thread renders blocks, cannot then count as a
// late stroke.
class StrokeClock final : public MidiDeviceHandler::Listener {
public:
    explicit StrokeClock(BlockProbe& blockProbe)
        : probe(blockProbe)
    {
    }
    void handleIncomingMidiMessage(juce::String, juce::MidiInput*, const juce::MidiMessage& message) override
    {
        if (message.isNoteOn())
            blocksAtArrival.store(probe.blocks.load());
    }
    void handleAvailableMidiDevicesUpdated(MidiDeviceHandler::DeviceList) override {}
    void handleHoverStateChanged(MidiDeviceEntry*, int, int) override {}

    BlockProbe& probe;
    std::atomic<int> blocksAtArrival{-1};
};

std::vector<PortMessage> named(const std::vector<PortMessage>& messages, const std::string& name)
{
    std::vector<PortMessage> found;
    for (const auto& message : messages)
        if (!message.empty() && std::get<std::string>(message[0]) == name)
            found.push_back(message);
    return found;
}

}  // namespace

TEST(EngineEndToEnd, SensorConnectsTakesItsPadsAndItsStrokeSoundsInTheNextBlock)
{
    JackDummyServer server;
    ASSERT_TRUE(server.start()) << server.getError();

    ScriptApiBinding::resetForTesting();
    ASSERT_EQ(ScriptApiBinding::initialize(KelvantoScriptApiGetData()), 0);
    std::vector<PortMessage> received;
    std::mutex receivedLock;
    kelvanto::runtime::ReceivePort port{[&](const PortMessage& message) {
        const std::lock_guard guard(receivedLock);
        received.push_back(message);
    }};
    ScriptApiBinding::setMessagePort(port.number());
    const auto messages = [&] {
        const std::lock_guard guard(receivedLock);
        return received;
    };

    auto backend = std::make_shared<VirtualMidiBackend>();
    MidiDeviceHandler handler(backend);
    DeviceHandlerSensorLink link(handler);
    BlockProbe probe;
    KelvantoInteropSender sender;
    {
        auto synth = std::make_unique<KelvantoSynth>();
        synth->addListener(&sender);
        synth->setRecorder(&probe);
        synth->setSensorLink(&link);
        StrokeClock strokeClock(probe);
        handler.addListener(&strokeClock);
        synth->initialize();
        synth->handleSamplerSoundLoaded(synth_test::makeSound(snare, 1, 127, 4410, 0.5f));

        kelvanto::runtime::JuceScheduler scheduler;
        DrumKitConfigurator configurator(handler, scheduler);

        juce::AudioDeviceManager devices;
        ASSERT_EQ(server.openDevice(devices), "");
        devices.addAudioCallback(synth.get());
        ASSERT_TRUE(pumpMessagesUntil([&] { return probe.blocks.load() > 10; })) << "the audio callback runs";

        SimulatedSensor::Identity identity;
        identity.helloConstant = SensorProtocolSettings::handshakeConstant();
        SimulatedSensor sensor(*backend, "ZQ1 Left", identity);
        handler.connectAvailableDevices();

        // The list first hides the sensor (no hardware version yet), then shows it by address.
        ASSERT_TRUE(pumpMessagesUntil([&] {
            for (const auto& message : named(messages(), "handleAvailableMidiDevicesUpdated"))
                if (juce::String(std::get<std::string>(message[1])).contains("\"uuid\": \"a:0:ff:12:3:b4\""))
                    return true;
            return false;
        })) << "the device list carries the sensor's address";
        EXPECT_FALSE(named(messages(), "handleAvailableMidiDevicesEmpty").empty());

        configurator.setupDrumKit(R"([{"type":"HandRow1","yaw":10,"pitch":-5,"note_normal":38,"color":"#102030"}])", {});
        ASSERT_TRUE(pumpMessagesUntil([&] { return sensor.getCommitCount() == 1; }));
        const auto pads = sensor.getPadSlots();
        ASSERT_EQ(pads.size(), 1u);
        EXPECT_EQ(pads.at(0).noteNormal, snare);
        EXPECT_EQ(pads.at(0).padNumber, 10);

        EXPECT_EQ(probe.firstAudible.load(), -1) << "silence before the stroke";
        const double struckAt = juce::Time::getMillisecondCounterHiRes();
        sensor.strike(snare, 100);
        ASSERT_TRUE(pumpMessagesUntil([&] { return !named(messages(), "handleNoteOn").empty(); }));
        const double deliveredBy = juce::Time::getMillisecondCounterHiRes();
        const auto noteOn = named(messages(), "handleNoteOn").front();
        EXPECT_EQ(std::get<std::string>(noteOn[1]), "a:0:ff:12:3:b4");
        EXPECT_EQ(std::get<int32_t>(noteOn[3]), snare);
        EXPECT_EQ(std::get<double>(noteOn[4]), 100.0);
        // Stamped on the monotonic clock by the MIDI input, between the strike and the delivery.
        ASSERT_EQ(noteOn.size(), 7u);
        EXPECT_GE(std::get<double>(noteOn[6]), struckAt);
        EXPECT_LE(std::get<double>(noteOn[6]), deliveredBy);

        ASSERT_TRUE(pumpMessagesUntil([&] { return probe.firstAudible.load() >= 0; })) << "the stroke sounds";
        EXPECT_LE(probe.firstAudible.load(), strokeClock.blocksAtArrival.load() + 1)
            << "at most one block after the stroke arrived";

        // A hover report reaches the app with the sensor's address and its pad number.
        sensor.sendHover(1, 10);
        ASSERT_TRUE(pumpMessagesUntil([&] { return !named(messages(), "handleHoverStateChanged").empty(); }));
        const auto hover = named(messages(), "handleHoverStateChanged").front();
        EXPECT_EQ(std::get<std::string>(hover[1]), "a:0:ff:12:3:b4");
        EXPECT_EQ(std::get<int32_t>(hover[2]), 1);
        EXPECT_EQ(std::get<int32_t>(hover[3]), 10);

        devices.removeAudioCallback(synth.get());
        devices.closeAudioDevice();
        handler.removeListener(&strokeClock);
        synth->shutdown();
    }
    ScriptApiBinding::resetForTesting();
    pumpMessagesFor(50);
}
