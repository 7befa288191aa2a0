#pragma once
// What the drum sampler needs of the sensor link, as a small interface so that the device handler
// can be plugged in (and faked in tests). Every operation names the device by the name the sensor
// link passed with its MIDI; a name that no device has exactly finds nothing and does nothing.

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

class KelvantoSynth;

class SensorLink {
public:
    virtual ~SensorLink() = default;

    // Registers the sampler as the device handler's MIDI listener.
    virtual void addMidiListener(KelvantoSynth& synth) = 0;
    // The device's address text (empty for a device without one); nothing for an unknown name.
    virtual std::optional<juce::String> getDeviceAddress(const juce::String& deviceName) = 0;
    // Hands a System Exclusive reply (the bytes between 0xF0 and 0xF7) back to its device.
    virtual void handleSysexData(const juce::String& deviceName, const juce::uint8* data, int size) = 0;
    // Controller 21 from a device answers the legacy sensor check.
    virtual void onCCErrorLegacy(const juce::String& deviceName, int value) = 0;
    // Sends a MIDI message to the device at once.
    virtual void sendMessageNow(const juce::String& deviceName, const juce::MidiMessage& message) = 0;
    // Sends the sensor protocol's debug request to the device.
    virtual void sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value) = 0;
    // Stops listening to every device and forgets them.
    virtual void shutdown() = 0;
};
