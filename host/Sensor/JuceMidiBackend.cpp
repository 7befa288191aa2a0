/*
 * Lists ports through the long-lived ALSA client and opens them through JUCE, wrapped in this
 * program's own port types. The two halves meet in the identifier: the listing builds it and
 * openDevice takes it, while the name serves only to filter. A port that fails to open is returned
 * as null, so callers never receive a wrapper without a device behind it.
 */
#include "Sensor/JuceMidiBackend.h"

namespace {

const juce::String midiThroughPrefix{"Midi Through"};

std::vector<MidiPortInfo> withoutHiddenPorts(std::vector<MidiPortInfo> ports)
{
    std::erase_if(ports, [](const MidiPortInfo& port) { return JuceMidiBackend::isHiddenPort(port.name); });
    return ports;
}

// JUCE delivers to this object, which passes each message on with itself as the source. The
// receiver is held by reference and must outlive the port.
class JuceInputPort final : public MidiInputPort, private juce::MidiInputCallback {
public:
    JuceInputPort(const MidiPortInfo& port, MidiInputPort::Callback& receiver)
        : callback(receiver)
    {
        // Opening may fail and leave input null. The methods below use it unchecked, so isOpen()
        // must be tested before the port is handed out, as openInput does.
        input = juce::MidiInput::openDevice(port.identifier, this);
    }

    ~JuceInputPort() override
    {
        // Closing the input waits for a delivery in progress, so none reaches a dead port.
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    bool isOpen() const { return input != nullptr; }

    juce::String getName() const override { return input->getName(); }
    void setName(const juce::String& newName) override { input->setName(newName); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }
    juce::MidiInput* getJuceInput() override { return input.get(); }

private:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        callback.handleIncomingMidiMessage(*this, message);
    }

    MidiInputPort::Callback& callback;
    std::unique_ptr<juce::MidiInput> input;
};

// Takes over an output that is already open; it must not be null, which openOutput checks first.
class JuceOutputPort final : public MidiOutputPort {
public:
    explicit JuceOutputPort(std::unique_ptr<juce::MidiOutput> openedOutput)
        : output(std::move(openedOutput))
    {
    }
    void sendMessageNow(const juce::MidiMessage& message) override { output->sendMessageNow(message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

}  // namespace

// The test is on the start of the name and is case-sensitive, so "Midi Through Port-0" is hidden
// too.
bool JuceMidiBackend::isHiddenPort(const juce::String& name)
{
    return name.startsWith(midiThroughPrefix);
}

std::vector<MidiPortInfo> JuceMidiBackend::getInputs()
{
    return withoutHiddenPorts(systemPorts.list(true));
}

std::vector<MidiPortInfo> JuceMidiBackend::getOutputs()
{
    return withoutHiddenPorts(systemPorts.list(false));
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput(const MidiPortInfo& port, MidiInputPort::Callback& callback)
{
    auto input = std::make_unique<JuceInputPort>(port, callback);
    if (!input->isOpen())
        return nullptr;
    return input;
}

std::unique_ptr<MidiOutputPort> JuceMidiBackend::openOutput(const MidiPortInfo& port)
{
    auto output = juce::MidiOutput::openDevice(port.identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutputPort>(std::move(output));
}
