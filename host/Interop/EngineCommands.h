/*
 * Separates the exported functions from the engine behind them: a posted command looks the engine
 * up when it runs and calls one of these methods, so it can return nothing. The two permission
 * queries at the end are called directly on the exporting caller's thread, because their answer is
 * returned at once.
 */
#pragma once
// Every command that the exported functions hand to the engine, as the engine owner receives
// it on the message thread. Texts and buffers are already copies that the engine owns.

#include <juce_core/juce_core.h>

class EngineCommands {
public:
    // HostStartup deletes the engine through a pointer to this base.
    virtual ~EngineCommands() = default;

    virtual void stopRequestingDevices() = 0;
    virtual void requestSensors() = 0;
    virtual void performHandshake() = 0;
    virtual void setupDrumKit(const juce::String& pads) = 0;
    virtual void setupDrumKit(const juce::String& pads, const juce::String& address) = 0;
    virtual void setReverbDryWet(float wet) = 0;
    virtual void loadMidiFile(juce::MemoryBlock data) = 0;
    // Taken by value so that the posted command can move its buffers in; a null or zero-length
    // track arrives as an empty block.
    virtual void loadMusicFiles(juce::MemoryBlock optionalTrack, juce::MemoryBlock mainTrack) = 0;
    virtual void playSong() = 0;
    virtual void pauseSong() = 0;
    virtual void stopSong() = 0;
    virtual void warmup() = 0;
    virtual void endWarmup() = 0;
    virtual void sendAssignmentStarted(int note) = 0;
    virtual void sendAssignmentStopped() = 0;
    virtual void sendDrumKitAssignment(const juce::String& assignments) = 0;
    virtual void setSongPosition(double seconds) = 0;
    virtual void setSongSection(double start, double duration) = 0;
    virtual void setVolume(int type, double gain) = 0;
    virtual void setPlaybackSpeed(double ratio) = 0;
    // Only an exported value of exactly 1 arrives as true; 2 gives false, as 0 does.
    virtual void setSensorPlacement(bool isFoot, const juce::String& address) = 0;
    virtual void prepareRecording() = 0;
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void playNote(int note) = 0;
    virtual void loadInstruments(const juce::String& instruments) = 0;
    virtual bool bluetoothPermissionsGranted() = 0;
    virtual bool requestAndroidPermissions() = 0;
};
