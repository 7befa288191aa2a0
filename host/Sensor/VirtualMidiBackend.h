#pragma once
// An in-process MIDI backend for tests and for running without MIDI hardware. A test adds and
// removes devices; each device has an input (device to host) and an output (host to device) of
// the same name, or only one of them. A message can be held back to arrive late.
//
// It keeps the constraints of the framework's ALSA sequencer backend, so that code that breaks
// them fails here too:
// - One input thread delivers every input. It starts when the first input starts and is told to
//   exit when the last started input stops; it notices that only when its poll returns (an event
//   or 100 ms). Starting an input while the told thread is still polling fails to restart it: the
//   thread exits, and no input delivers anything until every input has stopped and one starts
//   again. Messages sent meanwhile wait, as they would in the sequencer's queue.
// - Every output writes through one shared handle that tolerates one writer at a time. A write
//   that overlaps another is counted, and the two garble as they would in the shared buffer: the
//   earlier writer sends the later one's message, its own is lost.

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

        // While refused, the device's ports do not open (busy, or gone half-way), though listed.
        void refuseOpening(bool refuse);
        bool isOpeningRefused() const;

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
        std::atomic<bool> openingRefused{false};
    };

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    // Plugs a device in; it is listed from now on, after the devices already there.
    std::shared_ptr<Device> addDevice(const juce::String& name, bool withInput = true, bool withOutput = true);
    // Unplugs it: it is no longer listed, its opened ports go quiet and what is sent to it is lost.
    void removeDevice(const std::shared_ptr<Device>& device);

    // The shared input thread: running now, and how many restarts it has refused so far.
    bool isInputThreadRunning() const;
    int getRefusedInputThreadStarts() const;
    // Writes that overlapped another on the shared output handle so far.
    int getOutputCollisions() const;
    // Called on the writer's thread in the middle of every write through the shared handle, with
    // the name of the device written to: what it does stands for the time a write takes.
    void setOutputWriteHook(std::function<void(const juce::String& deviceName)> hook);

    std::vector<MidiPortInfo> getInputs() override;
    std::vector<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput(const MidiPortInfo& port, MidiInputPort::Callback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(const MidiPortInfo& port) override;

private:
    std::shared_ptr<Device> findDevice(const MidiPortInfo& port, bool input) const;

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiBackend)
};
