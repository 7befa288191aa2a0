#pragma once
// The app library's side of the host boundary: the host's exported functions, bound by name
// from the running program the first time each is used. Texts cross as NUL-terminated UTF-8
// copies and byte arrays as a copy plus a 32-bit length, both allocated here and handed over to
// the host, which owns them from the call on. A function the host does not export is a no-op.

#include "runtime/HostContract.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto::interop {

using Bytes = std::vector<uint8_t>;

// Opens the host's symbols (once) and, the first time, starts the native messaging set-up.
// False when the host could not be opened.
bool loadJuceLibrary();

// Wrappers that convert the app's types.
bool bluetoothPermissionsGranted();
void requestSensors();
void setupDrumKit(const std::string& padsJson);
void setupDrumKitWithDevice(const std::string& padsJson, const std::string& deviceId);
void sendMidiFile(const Bytes& data);
void sendMusicFiles(const std::optional<Bytes>& optionalTrack, const Bytes& mainTrack);
void sendDrumKitAssignment(const std::string& assignmentsJson);
void setSensorPlacement(bool isFoot, const std::string& deviceId);
void loadInstruments(const std::string& instrumentsJson);
void connectToBluetoothSensor(const std::string& id);
void disconnectToBluetoothSensor(const std::string& id);

// Bindings called directly.
int32_t requestAndroidPermissions();
void requestSensorsInJuce();
void stopRequestingDevices();
void performHandshake();
void setReverbDryWet(double wet);
void playSong();
void pauseSong();
void stopSong();
void warmup();
void endWarmup();
void sendAssignmentStarted(int32_t note);
void sendAssignmentStopped();
void setSongPosition(double seconds);
void setSongSection(double start, double duration);
void setVolume(contract::VolumeTrack track, double gain);
void setPlaybackSpeed(double ratio);
void prepareRecording();
void startRecording();
void stopRecording();
void playNote(int32_t note);
void startBluetoothDiscovery();

// How symbols are found in the host; the default looks in the running program.
using SymbolLookup = void* (*)(const char* name);
// Tests replace the lookup (nullptr: the host cannot be opened) and start from unbound bindings.
// Does not start the messaging set-up.
void setSymbolLookupForTesting(SymbolLookup lookup, bool hostOpened);

// Finds one host symbol through the current lookup; nullptr when the host or symbol is missing.
void* findHostSymbol(const char* name);

}  // namespace kelvanto::interop
