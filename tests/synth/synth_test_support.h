#pragma once
// Small pieces for rendering the drum sampler offline: in-memory sounds whose sample values name
// them, a sampler with its voices ready, and recording fakes of its listener and sensor link.

#include "Synth/KelvantoSamplerSound.h"
#include "Synth/KelvantoSynth.h"
#include "Synth/SensorLink.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace synth_test {

// Reads floats from a buffer held in memory, as a decoder would read a file.
class BufferReader final : public juce::AudioFormatReader {
public:
    BufferReader(juce::AudioBuffer<float> frames, double rate);
    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                     int numSamples) override;

private:
    juce::AudioBuffer<float> data;
};

// A stereo sound of `frames` frames that holds `value` on both sides.
KelvantoSamplerSound* makeSound(int note, int velocityMin, int velocityMax, int frames, float value,
                                const juce::String& id = "sound");
// Sounds for every velocity whose sides hold constant values.
KelvantoSamplerSound* makeStereoSound(int note, int frames, float left, float right);
KelvantoSamplerSound* makeMonoSound(int note, int frames, float value);
// A mono sound whose frame i holds `first + i * increment`.
KelvantoSamplerSound* makeRampSound(int note, int frames, float first, float increment, double sourceRate = 44100.0);

struct Stroke {
    int frame;  // absolute frame of the render where the note-on falls
    int note;
    int velocity;  // MIDI 1-127
    int channel = 10;
};

// The sampler with its voices, prepared for an offline render.
struct OfflineSynth {
    explicit OfflineSynth(double outputRate = 44100.0);
    // Renders `frames` frames in blocks through processBlock, with note-ons at their frames.
    juce::AudioBuffer<float> render(int frames, const std::vector<Stroke>& strokes = {}, int channels = 2, int blockSize = 256);
    int activeVoices() const;

    KelvantoSynth synth;
};

struct NoteOnCall {
    juce::String address;
    int channel;
    int note;
    float velocity;
    double timestamp;
    bool operator==(const NoteOnCall&) const = default;
};

struct ControllerCall {
    juce::String deviceName;
    int channel;
    int number;
    int value;
    double timestamp;
    bool operator==(const ControllerCall&) const = default;
};

// Records every listener call in order; `calls` names each call, for order checks across listeners.
class RecordingListener final : public KelvantoSynth::Listener {
public:
    explicit RecordingListener(std::string listenerTag = "listener")
        : tag(std::move(listenerTag))
    {
    }

    void handleDrumkitLoaded(double progress) override { progressValues.push_back(progress); }
    void handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>& devices) override
    {
        deviceListSizes.push_back(devices.size());
    }
    void handleDevicesEmpty() override {}
    void handleHoverStateChanged(MidiDeviceEntry* device, int value, int pad) override;
    void handleNoteOn(const juce::String& address, int channel, int note, float velocity, double timestamp,
                      double receivedAt) override;
    void handleControllerMessage(const juce::String& deviceName, int channel, int number, int value, double timestamp) override;
    void handleLogMessage(const juce::String& message) override { logMessages.push_back(message); }

    std::string tag;
    std::vector<std::string>* sharedOrder = nullptr;  // when set, every call appends tag:kind here
    std::vector<NoteOnCall> noteOns;
    std::vector<double> noteReceipts;  // each note-on's receipt time, monotonic milliseconds
    std::vector<ControllerCall> controllers;
    std::vector<std::tuple<MidiDeviceEntry*, int, int>> hovers;
    std::vector<double> progressValues;
    std::vector<int> deviceListSizes;
    std::vector<juce::String> logMessages;
};

// The sensor link as the sampler sees it: devices by name with their addresses, and a record of
// everything handed back to them.
class FakeSensorLink final : public SensorLink {
public:
    void addMidiListener(KelvantoSynth&) override { ++listenerRegistrations; }
    std::optional<juce::String> getDeviceAddress(const juce::String& deviceName) override;
    void handleSysexData(const juce::String& deviceName, const juce::uint8* data, int size) override;
    void onCCErrorLegacy(const juce::String& deviceName, int value) override;
    void sendMessageNow(const juce::String& deviceName, const juce::MidiMessage& message) override;
    void sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value) override;
    void shutdown() override { ++shutdowns; }

    std::map<juce::String, juce::String> addresses;  // device name -> address
    std::vector<std::pair<juce::String, std::vector<juce::uint8>>> sysex;
    std::vector<std::pair<juce::String, int>> legacyReplies;
    std::vector<std::pair<juce::String, juce::MidiMessage>> sent;
    std::vector<std::tuple<juce::String, juce::uint32, juce::uint32>> debugRequests;
    int listenerRegistrations = 0;
    int shutdowns = 0;
};

// A time stamp as a MIDI input gives it: seconds on the high-resolution millisecond counter.
double midiInputTimeNow();

}  // namespace synth_test
