/*
 * Runs device handler tests without hardware: simulated sensors plug into an in-memory backend,
 * the handler finds them there, and the listener logs what comes back. A test adds a sensor, waits
 * for its device to reach a handshake state, then reads the logged lists, notes and hovers. The
 * handshake moves on only while the test pumps messages, and only because the listener passes
 * replies back to the device.
 */
#pragma once
// A device handler on the virtual MIDI backend with a listener that records what it is told and,
// as the drum sampler does, hands each device's System Exclusive replies and controller 21 back
// to its record.

#include "Communication/SensorProtocolSettings.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "support/message_pump.h"
#include "support/simulated_sensor.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace kelvanto::testing {

// One mutex guards the three logs, since callbacks may run on a MIDI thread while the test reads.
class RecordingDeviceListener final : public MidiDeviceHandler::Listener {
public:
    struct Note {
        juce::String deviceName;
        int note = 0;
        int velocity = 0;
    };
    struct Hover {
        MidiDeviceEntry::Ptr device;
        int value = 0;
        int padNumber = 0;
    };

    explicit RecordingDeviceListener(MidiDeviceHandler& deviceHandler)
        : handler(deviceHandler)
    {
    }

    void handleIncomingMidiMessage(juce::String deviceName, juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The lock isn't held while the device handles a reply: a hover reported from inside that
        // call would lock the same non-recursive mutex again and hang. A reply from a name the
        // handler doesn't know is dropped.
        if (message.isSysEx()) {
            if (auto device = handler.getDeviceByName(deviceName))
                device->handleSysexData(message.getSysExData(), message.getSysExDataSize());
            return;
        }
        if (message.isController() && message.getControllerNumber() == 21) {
            if (auto device = handler.getDeviceByName(deviceName))
                device->onCCErrorLegacy(message.getControllerValue());
            return;
        }
        // JUCE counts a note-on with velocity 0 as a note-off, so note 38 at velocity 100 is
        // logged and at velocity 0 is not.
        if (message.isNoteOn()) {
            const std::lock_guard guard(lock);
            notes.push_back({deviceName, message.getNoteNumber(), message.getVelocity()});
        }
    }

    void handleAvailableMidiDevicesUpdated(MidiDeviceHandler::DeviceList devices) override
    {
        const std::lock_guard guard(lock);
        std::vector<juce::String> names;
        for (auto* device : devices)
            names.push_back(device->getName());
        // Each update adds a whole snapshot, so the last entry is the current list and an empty
        // one means no devices.
        lists.push_back(names);
    }

    void handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber) override
    {
        const std::lock_guard guard(lock);
        hovers.push_back({device, value, padNumber});
    }

    std::vector<std::vector<juce::String>> getLists() const
    {
        // Returns a copy, so the test can walk it while new updates arrive.
        const std::lock_guard guard(lock);
        return lists;
    }
    std::vector<Note> getNotes() const
    {
        const std::lock_guard guard(lock);
        return notes;
    }
    std::vector<Hover> getHovers() const
    {
        const std::lock_guard guard(lock);
        return hovers;
    }

private:
    MidiDeviceHandler& handler;
    mutable std::mutex lock;
    std::vector<std::vector<juce::String>> lists;
    std::vector<Note> notes;
    std::vector<Hover> hovers;
};

class SensorLinkTest : public ::testing::Test {
protected:
    // A sensor that answers with the host's handshake constant.
    static SimulatedSensor::Identity sensorIdentity(std::array<uint8_t, 6> address = {0x0A, 0x00, 0xFF, 0x12, 0x03, 0xB4},
                                                    bool foot = false)
    {
        SimulatedSensor::Identity identity;
        identity.helloConstant = SensorProtocolSettings::handshakeConstant();
        identity.address = address;
        identity.kit = SimulatedSensor::defaultKit(foot);
        return identity;
    }

    std::unique_ptr<SimulatedSensor> addSensor(const juce::String& portName, SimulatedSensor::Identity identity)
    {
        return std::make_unique<SimulatedSensor>(*backend, portName, identity);
    }

    MidiDeviceEntry::Ptr deviceNamedLike(const juce::String& prefix) const
    {
        // The first match wins, so a prefix shared by two devices finds whichever is listed first.
        for (auto* device : handler->getConnectedMidiDevices())
            if (device->getName().startsWith(prefix))
                return device;
        return nullptr;
    }

    // Waits, pumping the message thread, until the device of that name prefix reaches `state`.
    bool waitForState(const juce::String& prefix, int state, int timeoutMs = 3000) const
    {
        return pumpMessagesUntil(
            [&] {
                // Looked up afresh on each poll, so the wait may start before the device is
                // listed. The match is exact: a state passed through between two polls is missed.
                const auto device = deviceNamedLike(prefix);
                return device != nullptr && device->getHandshakeState() == state;
            },
            timeoutMs);
    }

    void TearDown() override
    {
        // Comes before the pump, so that work it leaves for the message thread runs while the
        // fixture's members still exist.
        handler->shutdown();
        // Records and their command threads go on the message thread.
        pumpMessagesFor(50);
    }

    // Declaration order matters: the handler is built from the backend and the listener from the
    // handler.
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<MidiDeviceHandler> handler = std::make_unique<MidiDeviceHandler>(backend);
    RecordingDeviceListener listener{*handler};

    // A derived fixture with its own SetUp must call this one, or nothing is logged and no reply
    // reaches a device.
    void SetUp() override { handler->addListener(&listener); }
};

}  // namespace kelvanto::testing
