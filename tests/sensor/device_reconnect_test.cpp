// The device handler against the system MIDI's constraints, as the virtual backend keeps them:
// reconnecting never silences the one input thread, two devices' requests never overlap on the
// shared output handle, ports that did not open are retried, the reconnect debounce runs on the
// monotonic clock, and a removed listener is never called again.
#include "sensor_link_fixture.h"

#include "Communication/DeviceCommHandler.h"
#include "Communication/ManualCommandClock.h"

#include <atomic>
#include <condition_variable>
#include <thread>

using namespace kelvanto::testing;
using Id = SimulatedSensor::MessageId;

namespace {

const std::vector<uint8_t> handshakeRequests{Id::hello, Id::statusStatic, Id::kitConfigGet, Id::statusDynamic};

class DeviceReconnect : public SensorLinkTest {
protected:
    // Strikes on the sensor and waits until the note arrives under the device's current name.
    bool strikeArrives(SimulatedSensor& sensor, const juce::String& prefix, int note)
    {
        const auto device = deviceNamedLike(prefix);
        if (device == nullptr)
            return false;
        const auto before = listener.getNotes().size();
        sensor.strike(note, 100);
        return pumpMessagesUntil([&] {
            const auto notes = listener.getNotes();
            return notes.size() > before && notes.back().deviceName == device->getName() && notes.back().note == note;
        });
    }
};

}  // namespace

TEST_F(DeviceReconnect, ASensorSwitchedOnWhileAnotherIsPlayedLeavesBothDelivering)
{
    auto left = addSensor("ZQ1 Left", sensorIdentity());
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    ASSERT_TRUE(strikeArrives(*left, "ZQ1 Left-", 38));

    // The poll finds the new ports and replaces every record while the first sensor plays on.
    auto right = addSensor("ZQ2 Right", sensorIdentity({1, 2, 3, 4, 5, 6}, true));
    left->strike(42, 90);
    handler->pollSensor();

    EXPECT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    EXPECT_TRUE(waitForState("ZQ2 Right-", MidiDeviceEntry::ready));
    EXPECT_TRUE(strikeArrives(*left, "ZQ1 Left-", 36));
    EXPECT_TRUE(strikeArrives(*right, "ZQ2 Right-", 49));
    EXPECT_EQ(backend->getRefusedInputThreadStarts(), 0);
}

TEST_F(DeviceReconnect, EveryDeviceGoneAndOneBackAtOnceStillDelivers)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));

    // Out and in again within one poll period of the input thread.
    sensor->unplug();
    handler->pollSensor();
    EXPECT_TRUE(handler->getConnectedMidiDevices().isEmpty());
    sensor->plugIn();
    handler->pollSensor();

    EXPECT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    EXPECT_TRUE(strikeArrives(*sensor, "ZQ1 Left-", 38));
    EXPECT_EQ(backend->getRefusedInputThreadStarts(), 0);

    // The list emptied as a whole, then a pass again.
    handler->clearAvailableDevices();
    handler->connectAvailableDevices();
    EXPECT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    EXPECT_TRUE(strikeArrives(*sensor, "ZQ1 Left-", 40));
    EXPECT_EQ(backend->getRefusedInputThreadStarts(), 0);
}

TEST_F(DeviceReconnect, TwoSensorsRequestsNeverOverlapOnTheSharedOutput)
{
    // The left sensor's first request is held inside the shared handle until another write
    // starts there, or for 300 ms: long enough for the right sensor's handshake to try.
    std::mutex hookLock;
    std::condition_variable otherWriteStarted;
    bool leftHeld = false;
    bool leftWaiting = false;
    int writesWhileLeftWaits = 0;
    backend->setOutputWriteHook([&](const juce::String& deviceName) {
        std::unique_lock guard(hookLock);
        if (deviceName == "ZQ1 Left" && !leftHeld) {
            leftHeld = leftWaiting = true;
            otherWriteStarted.wait_for(guard, std::chrono::milliseconds(300), [&] { return writesWhileLeftWaits > 0; });
            leftWaiting = false;
        } else if (leftWaiting) {
            ++writesWhileLeftWaits;
            otherWriteStarted.notify_all();
        }
    });
    auto left = addSensor("ZQ1 Left", sensorIdentity());
    auto right = addSensor("ZQ2 Right", sensorIdentity({1, 2, 3, 4, 5, 6}));

    handler->connectAvailableDevices();
    EXPECT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    EXPECT_TRUE(waitForState("ZQ2 Right-", MidiDeviceEntry::ready));
    backend->setOutputWriteHook(nullptr);

    EXPECT_TRUE(leftHeld);
    EXPECT_EQ(writesWhileLeftWaits, 0);
    EXPECT_EQ(backend->getOutputCollisions(), 0);
    EXPECT_EQ(left->getRequestIds(), handshakeRequests);
    EXPECT_EQ(right->getRequestIds(), handshakeRequests);
}

TEST_F(DeviceReconnect, APortThatDidNotOpenIsOpenedByALaterPollAndTheOthersAreLeftAlone)
{
    auto left = addSensor("ZQ1 Left", sensorIdentity());
    auto busy = backend->addDevice("USB Drum Kit");
    busy->refuseOpening(true);
    auto pedal = backend->addDevice("Foot Pedal", true, false);  // an input alone is no device

    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    const auto leftRecord = deviceNamedLike("ZQ1 Left-");
    EXPECT_EQ(handler->getConnectedMidiDevices().size(), 1);

    handler->pollSensor();  // still busy
    EXPECT_EQ(handler->getConnectedMidiDevices().size(), 1);

    busy->refuseOpening(false);
    handler->pollSensor();
    EXPECT_NE(deviceNamedLike("USB Drum Kit"), nullptr);
    EXPECT_EQ(handler->getConnectedMidiDevices().size(), 2);
    EXPECT_EQ(deviceNamedLike("ZQ1 Left-"), leftRecord) << "the working device is not replaced";

    // With every port open, later polls change nothing, the lone input included.
    const auto lists = listener.getLists().size();
    for (int poll = 0; poll < 3; ++poll)
        handler->pollSensor();
    EXPECT_EQ(listener.getLists().size(), lists);
    EXPECT_EQ(deviceNamedLike("ZQ1 Left-"), leftRecord);
    EXPECT_EQ(left->countRequests(Id::hello), 1);
}

TEST(DeviceReconnectDebounce, RunsOnTheMonotonicClock)
{
    ManualCommandClock clock;
    auto backend = std::make_shared<VirtualMidiBackend>();
    MidiDeviceHandler handler(backend, clock);
    auto kit = backend->addDevice("USB Drum Kit");

    handler.connectAvailableDevices();
    auto first = handler.getDeviceByName("USB Drum Kit");
    ASSERT_NE(first, nullptr);

    // However long the wall clock runs (or jumps), only the monotonic clock counts.
    pumpMessagesFor(MidiDeviceHandler::reconnectDebounceMs + 100);
    clock.advance(MidiDeviceHandler::reconnectDebounceMs - 1);
    handler.connectAvailableDevices();
    EXPECT_EQ(handler.getDeviceByName("USB Drum Kit"), first);

    clock.advance(1);
    handler.connectAvailableDevices();
    auto second = handler.getDeviceByName("USB Drum Kit");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // The records' command handlers are deleted on the message thread once the records go.
    handler.shutdown();
    first = nullptr;
    second = nullptr;
    EXPECT_TRUE(pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }));
}

TEST_F(DeviceReconnect, ARemovedListenerIsNeverCalledAgainNorStillRunning)
{
    // A listener held inside a note delivery while it is removed from another thread.
    class HeldListener final : public MidiDeviceHandler::Listener {
    public:
        void handleIncomingMidiMessage(juce::String, juce::MidiInput*, const juce::MidiMessage& message) override
        {
            if (!message.isNoteOn())
                return;
            std::unique_lock guard(lock);
            ++calls;
            inside = true;
            changed.notify_all();
            changed.wait_for(guard, std::chrono::seconds(5), [&] { return released; });
            inside = false;
        }
        void handleAvailableMidiDevicesUpdated(MidiDeviceHandler::DeviceList) override {}
        void handleHoverStateChanged(MidiDeviceEntry*, int, int) override {}

        std::mutex lock;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
        int calls = 0;
    };

    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    auto held = std::make_unique<HeldListener>();
    handler->addListener(held.get());

    sensor->strike(38, 100);
    {
        std::unique_lock guard(held->lock);
        ASSERT_TRUE(held->changed.wait_for(guard, std::chrono::seconds(5), [&] { return held->inside; }));
    }
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        handler->removeListener(held.get());
        removed = true;
    });
    pumpMessagesFor(100);
    EXPECT_FALSE(removed) << "the removal returned while the listener was still being called";
    {
        const std::lock_guard guard(held->lock);
        held->released = true;
        held->changed.notify_all();
    }
    remover.join();
    EXPECT_TRUE(removed);
    {
        const std::lock_guard guard(held->lock);
        EXPECT_FALSE(held->inside);
        EXPECT_EQ(held->calls, 1);
    }
    held.reset();  // safe now

    // Later strikes reach the remaining listener only.
    sensor->strike(40, 100);
    EXPECT_TRUE(pumpMessagesUntil([&] { return listener.getNotes().size() == 2; }));
}
