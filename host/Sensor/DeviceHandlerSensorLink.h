#pragma once
// The drum sampler's view of the sensor link, served by the device handler: the sampler becomes
// the handler's listener, and every device it names is looked up by its exact name.

#include "Sensor/MidiDeviceHandler.h"
#include "Synth/SensorLink.h"

#include <memory>

class DeviceHandlerSensorLink final : public SensorLink {
public:
    explicit DeviceHandlerSensorLink(MidiDeviceHandler& deviceHandler);
    ~DeviceHandlerSensorLink() override;

    void addMidiListener(KelvantoSynth& synth) override;
    std::optional<juce::String> getDeviceAddress(const juce::String& deviceName) override;
    void handleSysexData(const juce::String& deviceName, const juce::uint8* data, int size) override;
    void onCCErrorLegacy(const juce::String& deviceName, int value) override;
    void sendMessageNow(const juce::String& deviceName, const juce::MidiMessage& message) override;
    void sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value) override;
    void shutdown() override;

private:
    class SynthListener;

    MidiDeviceHandler& deviceHandler;
    std::unique_ptr<SynthListener> synthListener;
};
