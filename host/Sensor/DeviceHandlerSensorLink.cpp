/*
 * Connects the sampler to the device handler in both directions. Events from the handler pass
 * through one SynthListener to the synth, while calls from the synth look a device up by name and
 * are forwarded to it. A name that matches no device makes the call do nothing, or return no
 * address. The handler is held by reference and must outlive this link, whose destructor still
 * calls it.
 */
#include "Sensor/DeviceHandlerSensorLink.h"

#include "Synth/KelvantoSynth.h"

// Hands the device handler's events to the sampler. A hover report goes into the sampler's event
// queue, which delivers it on the message thread and keeps the record alive until then.
class DeviceHandlerSensorLink::SynthListener final : public MidiDeviceHandler::Listener {
public:
    explicit SynthListener(KelvantoSynth& target)
        : synth(target)
    {
    }

    void handleIncomingMidiMessage(juce::String deviceName, juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        synth.handleIncomingMidiMessage(std::move(deviceName), source, message);
    }

    void handleAvailableMidiDevicesUpdated(MidiDeviceHandler::DeviceList devices) override
    {
        // This call and the MIDI one above run the synth directly on the thread that notifies;
        // only hover reports are queued.
        synth.handleAvailableMidiDevicesUpdated(devices);
    }

    void handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber) override
    {
        synth.pushAsyncMidiEvent(AsyncMidiEvent::makeHover(device, value, padNumber));
    }

private:
    KelvantoSynth& synth;
};

DeviceHandlerSensorLink::DeviceHandlerSensorLink(MidiDeviceHandler& handler)
    : deviceHandler(handler)
{
}

// The handler keeps a plain pointer to the listener, so it is unregistered before the member is
// destroyed.
DeviceHandlerSensorLink::~DeviceHandlerSensorLink()
{
    if (synthListener != nullptr)
        deviceHandler.removeListener(synthListener.get());
}

// Only one synth is served at a time: a second call replaces the first listener, which must leave
// the handler before make_unique's result overwrites and deletes it. The synth is kept by
// reference, so it must live as long as its listener is registered.
void DeviceHandlerSensorLink::addMidiListener(KelvantoSynth& synth)
{
    if (synthListener != nullptr)
        deviceHandler.removeListener(synthListener.get());
    synthListener = std::make_unique<SynthListener>(synth);
    deviceHandler.addListener(synthListener.get());
}

// No value means that no device has this name; a device that is found returns whatever address it
// holds at that moment.
std::optional<juce::String> DeviceHandlerSensorLink::getDeviceAddress(const juce::String& deviceName)
{
    if (const auto device = deviceHandler.getDeviceByName(deviceName))
        return device->getMacAddress();
    return std::nullopt;
}

void DeviceHandlerSensorLink::handleSysexData(const juce::String& deviceName, const juce::uint8* data, int size)
{
    if (const auto device = deviceHandler.getDeviceByName(deviceName))
        device->handleSysexData(data, size);
}

void DeviceHandlerSensorLink::onCCErrorLegacy(const juce::String& deviceName, int value)
{
    if (const auto device = deviceHandler.getDeviceByName(deviceName))
        device->onCCErrorLegacy(value);
}

void DeviceHandlerSensorLink::sendMessageNow(const juce::String& deviceName, const juce::MidiMessage& message)
{
    if (const auto device = deviceHandler.getDeviceByName(deviceName))
        device->sendMessageNow(message);
}

void DeviceHandlerSensorLink::sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value)
{
    if (const auto device = deviceHandler.getDeviceByName(deviceName))
        device->sendDebug(code, value);
}

// Shuts down the whole handler, not just this link; the listener stays registered until the
// destructor removes it.
void DeviceHandlerSensorLink::shutdown()
{
    deviceHandler.shutdown();
}
