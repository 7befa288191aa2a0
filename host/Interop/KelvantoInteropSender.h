#pragma once
// Turns every engine event into one message on the app library's port. Stateless: any thread
// may call it, and each call builds and posts its own message.

#include "Interop/AndroidBluetoothListener.h"
#include "Interop/DeviceListJson.h"
#include "Interop/UserActionHandlerListener.h"
#include "Synth/KelvantoSynth.h"

#include <juce_core/juce_core.h>

class KelvantoInteropSender : public KelvantoSynth::Listener, public AndroidBluetoothListener, public UserActionHandlerListener {
public:
    // Engine events.
    void handleDrumkitLoaded(double progress) override;
    void handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>& devices) override;
    void handleDevicesEmpty() override;
    void handleHoverStateChanged(MidiDeviceEntry* device, int value, int pad) override;
    void handleNoteOn(const juce::String& deviceAddress, int channel, int note, float velocity, double time,
                      double receivedAt) override;
    void handleControllerMessage(const juce::String& deviceName, int channel, int controller, int value, double time) override;
    void handleLogMessage(const juce::String& message) override;

    // The same events from what a device record shows: the device list as rows, a hover report
    // with the device's address text.
    void postDeviceList(std::vector<DeviceListRow> devices);
    void postHoverState(const juce::String& deviceAddress, int value, int pad);

    // Song data and position relayed by the engine owner.
    void sendBpmTempo(double bpm) override;
    void startSendingMidi() override;
    void addMidiData(int index, double start, double duration, int note, int velocity) override;
    void sentAllMidi() override;
    void musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                          std::optional<double> heardAt) override;
    void startSendingTimeSignatures() override;
    void addedTimeSignature(const TimeSignatureEvent& event) override;
    void timeSignaturesSent() override;

    void androidDeviceListUpdated(const juce::Array<AndroidBluetoothMidiDevice>& devices) override;

    void stoppedAudioRecording(const juce::String& path);
    void permissionRequested(bool granted);
    // No audio output could be opened at start: nothing the player strikes can sound.
    void audioOutputUnavailable(const juce::String& reason);
};
