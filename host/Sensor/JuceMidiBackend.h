#pragma once
// The system's MIDI ports through JUCE (ALSA sequencer ports on Linux). ALSA's "Midi Through"
// port is left out: it is a loopback that every Linux system has, never a drum or a sensor.

#include "Sensor/AlsaSequencerPortList.h"
#include "Sensor/MidiBackend.h"

class JuceMidiBackend final : public MidiBackend {
public:
    // True for the ports that are never offered as devices.
    static bool isHiddenPort(const juce::String& name);

    std::vector<MidiPortInfo> getInputs() override;
    std::vector<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput(const MidiPortInfo& port, MidiInputPort::Callback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(const MidiPortInfo& port) override;

private:
    AlsaSequencerPortList systemPorts;
};
