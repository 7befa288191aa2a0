#pragma once
// Where the sensor link finds and opens MIDI ports. The program uses the system's MIDI (JUCE's
// ALSA sequencer ports); tests use an in-process virtual backend on which devices come and go.
// JUCE's own MIDI classes cannot be made by anyone but JUCE, hence ports of our own here.
//
// What a user of a backend must respect (the ALSA sequencer backend works so): every input is
// delivered by one input thread, which stops with the last started input and cannot be started
// again while it is still on its way out; and every output writes through one shared handle, so
// sends from different threads must not overlap.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

// One port as the backend lists it. The identifier tells apart ports of the same name; the two
// sides of one duplex port share it.
struct MidiPortInfo {
    juce::String name;
    juce::String identifier;

    bool operator==(const MidiPortInfo& other) const { return name == other.name && identifier == other.identifier; }
};

class MidiInputPort {
public:
    // Receives every message of a started input, on the backend's one MIDI input thread.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void handleIncomingMidiMessage(MidiInputPort& source, const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiInputPort() = default;

    virtual juce::String getName() const = 0;
    // Renames this opened port only; what the backend lists is unchanged.
    virtual void setName(const juce::String& newName) = 0;
    // Messages reach the callback only between start() and stop().
    virtual void start() = 0;
    virtual void stop() = 0;
    // The framework's input behind this port, or null for a port that has none (virtual ports).
    virtual juce::MidiInput* getJuceInput() = 0;
};

class MidiOutputPort {
public:
    virtual ~MidiOutputPort() = default;
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
};

class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    // The ports a user could connect, in the backend's order.
    virtual std::vector<MidiPortInfo> getInputs() = 0;
    virtual std::vector<MidiPortInfo> getOutputs() = 0;

    // Null when the port cannot be opened (gone, busy).
    virtual std::unique_ptr<MidiInputPort> openInput(const MidiPortInfo& port, MidiInputPort::Callback& callback) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput(const MidiPortInfo& port) = 0;
};
