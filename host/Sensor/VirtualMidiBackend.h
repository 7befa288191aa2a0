#pragma once
// An in-process MIDI backend for tests and for running without MIDI hardware. A test adds and
// removes devices; each device has an input (device to host) and an output (host to device) of
// the same name, or only one of them. One delivery thread carries every message to the host, as
// the system's one MIDI input thread does; a message can be held back to arrive late.

#include "Sensor/MidiBackend.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class VirtualMidiBackend final : public MidiBackend {
public:
    struct State;

    // The far end of one virtual device, held by the test that plays it.
    class Device {
    public:
        using Receiver = std::function<void(const juce::MidiMessage&)>;

        Device(std::weak_ptr<State> backendState, int number, juce::String deviceName, bool withInput, bool withOutput);

        const juce::String& getName() const { return name; }
        const juce::String& getIdentifier() const { return identifier; }
        bool hasInput() const { return inputPresent; }
        bool hasOutput() const { return outputPresent; }
        int getNumber() const { return deviceNumber; }

        // Sends a message to the host through the device's input, `delayMs` from now. Dropped
        // when the device has been removed or has no input.
        void sendToHost(const juce::MidiMessage& message, int delayMs = 0);

        // Called with every message the host sends to the device's output, on the host's sending
        // thread. The receiver must not block; once this returns, the previous one is not called.
        void setReceiver(Receiver newReceiver);
        void deliverFromHost(const juce::MidiMessage& message);

        bool isRemoved() const;
        void markRemoved();

    private:
        std::weak_ptr<State> state;
        int deviceNumber;
        juce::String name;
        juce::String identifier;
        bool inputPresent;
        bool outputPresent;
        mutable std::mutex receiverLock;
        Receiver receiver;
        std::atomic<bool> removed{false};
    };

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    // Plugs a device in; it is listed from now on, after the devices already there.
    std::shared_ptr<Device> addDevice(const juce::String& name, bool withInput = true, bool withOutput = true);
    // Unplugs it: it is no longer listed, its opened ports go quiet and what is sent to it is lost.
    void removeDevice(const std::shared_ptr<Device>& device);

    std::vector<MidiPortInfo> getInputs() override;
    std::vector<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput(const MidiPortInfo& port, MidiInputPort::Callback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(const MidiPortInfo& port) override;

private:
    std::shared_ptr<Device> findDevice(const MidiPortInfo& port, bool input) const;

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiBackend)
};
