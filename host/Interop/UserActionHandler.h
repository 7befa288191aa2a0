#pragma once
// The one owner of the audio engine. Built once on the message thread by the start-up task, it
// builds the engine and opens the audio output; every exported command arrives here as a call
// on the message thread. It polls for MIDI devices every second once asked to, and relays the
// song reader's data and the song position to the event sender.

#include "Configuration/DrumKitConfigurator.h"
#include "Configuration/SampleLoader.h"
#include "runtime/HostContract.h"
#include "Interop/EngineCommands.h"
#include "Interop/KelvantoInteropSender.h"
#include "Interop/UserActionHandlerListener.h"
#include "Music/MidiHandler.h"
#include "Music/MusicHandler.h"
#include "Sensor/DeviceHandlerSensorLink.h"
#include "Synth/KelvantoSynth.h"
#include "Synth/Recorder.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <memory>

class UserActionHandler final : public juce::Timer,
                                public MidiHandler::Listener,
                                public MusicHandler::Listener,
                                public EngineCommands {
public:
    // Builds the engine on the process-wide MIDI device handler and opens the audio output.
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

    // MidiHandler::Listener: a song's MIDI data, on the reader's thread.
    void startSendingMidi() override;
    void addMidiData(int index, double start, double duration, int note, int velocity) override;
    void addTimeSignatures(double bpm, juce::Array<TimeSignatureEvent> events) override;
    void sendBpmTempo(double bpm) override;
    void sentAllMidi() override;

    // MusicHandler::Listener: the song position.
    void musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                          std::optional<double> heardAt) override;

    KelvantoSynth& getSynth() { return *synth; }

    // One line for the log: the audio output's driver, device, rate and block size.
    static juce::String describeAudioOutput(juce::AudioIODevice& device);

private:
    // Logs which audio output opened; without one, also tells the app that no sound can play.
    void reportAudioOutput(juce::AudioIODevice* device, const juce::String& error);

    static constexpr int devicePollIntervalMs = 1000;
    static constexpr int timeSignaturePauseMs = 50;
    static constexpr int metronomeVolumeType = static_cast<int>(kelvanto::contract::VolumeTrack::metronome);

    template <typename Call> void forEachListener(Call call);
    void addSongCallbacks();
    void removeSongCallbacks();
    void setMetronomeGain(float gain);

    MidiDeviceHandler& deviceHandler;
    // Built in this order; see the constructor.
    std::unique_ptr<KelvantoInteropSender> sender;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<DeviceHandlerSensorLink> sensorLink;
    std::unique_ptr<KelvantoSynth> synth;
    std::unique_ptr<DrumKitConfigurator> drumKitConfigurator;
    SampleLoader::Ptr sampleLoader;
    std::unique_ptr<MusicHandler> musicHandler;
    std::unique_ptr<MidiHandler> midiHandler;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    // The song players' callbacks registered with the device; touched on the message thread only.
    juce::Array<juce::AudioIODeviceCallback*> songCallbacks;
    bool songCallbacksAdded = false;
    juce::Array<UserActionHandlerListener*> listeners;
};
