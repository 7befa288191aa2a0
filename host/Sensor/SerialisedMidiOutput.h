#pragma once
// An output port whose sends take a lock shared with other outputs. The system's MIDI writes
// every output through one sequencer handle that tolerates one writer at a time, while each
// device record sends from its own command thread; the device handler gives every output it
// opens the same lock, so that two devices' requests never garble each other.

#include "Sensor/MidiBackend.h"

#include <memory>
#include <mutex>

class SerialisedMidiOutput final : public MidiOutputPort {
public:
    SerialisedMidiOutput(std::unique_ptr<MidiOutputPort> output, std::shared_ptr<std::mutex> sharedWriteLock)
        : port(std::move(output)),
          writeLock(std::move(sharedWriteLock))
    {
    }

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        const std::lock_guard guard(*writeLock);
        port->sendMessageNow(message);
    }

private:
    std::unique_ptr<MidiOutputPort> port;
    std::shared_ptr<std::mutex> writeLock;
};
