#pragma once
// The one owner of the audio engine. Built once on the message thread by the start-up task, it
// builds the engine and opens the audio output; every exported command arrives here as a call
// on the message thread. It polls for MIDI devices every second once asked to, and relays the
// song reader's data and the song position to the event sender.

#include "Interop/EngineCommands.h"
#include "Interop/KelvantoInteropSender.h"
#include "Interop/UserActionHandlerListener.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <memory>

class UserActionHandler final : public juce::Timer, public EngineCommands {
public:
    UserActionHandler();
    ~UserActionHandler() override;

    // EngineCommands
    void stopRequestingDevices() override;
    void requestSensors() override;
    void performHandshake() override;
    void setupDrumKit(const juce::String& pads) override;
    void setupDrumKit(const juce::String& pads, const juce::String& address) override;
    void setReverbDryWet(float wet) override;
    void loadMidiFile(juce::MemoryBlock data) override;
    void loadMusicFiles(juce::MemoryBlock optionalTrack, juce::MemoryBlock mainTrack) override;
    void playSong() override;
    void pauseSong() override;
    void stopSong() override;
    void warmup() override;
    void endWarmup() override;
    void sendAssignmentStarted(int note) override;
    void sendAssignmentStopped() override;
    void sendDrumKitAssignment(const juce::String& assignments) override;
    void setSongPosition(double seconds) override;
    void setSongSection(double start, double duration) override;
    void setVolume(int type, double gain) override;
    void setPlaybackSpeed(double ratio) override;
    void setSensorPlacement(bool isFoot, const juce::String& address) override;
    void prepareRecording() override;
    void startRecording() override;
    void stopRecording() override;
    void playNote(int note) override;
    void loadInstruments(const juce::String& instruments) override;
    bool bluetoothPermissionsGranted() override { return true; }
    bool requestAndroidPermissions() override { return true; }

    // The device poll.
    void timerCallback() override;

    // Song data relay from the song's MIDI-file reader (on its loader thread) and the song position.
    void startSendingMidi();
    void addMidiData(int index, double start, double duration, int note, int velocity);
    void addTimeSignatures(double bpm, const std::vector<TimeSignatureEvent>& events);
    void sendBpmTempo(double bpm);
    void sentAllMidi();
    void musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration);

    KelvantoInteropSender& getSender() { return *sender; }

private:
    static constexpr int devicePollIntervalMs = 1000;
    static constexpr int timeSignaturePauseMs = 50;

    template <typename Call>
    void forEachListener(Call call);

    std::unique_ptr<KelvantoInteropSender> sender;
    // The recorder, synthesiser, kit configurator, sample loader, song handler and MIDI-file
    // reader join here, in this order of construction, as the engine grows.
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    bool songCallbacksAdded = false;
    juce::Array<UserActionHandlerListener*> listeners;
};
