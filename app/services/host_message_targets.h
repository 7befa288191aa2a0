#pragma once
// The operations of the app's state holders that host messages drive, one small interface per
// holder. The holders implement them; the dispatcher only knows these interfaces.

#include "runtime/PortMessage.h"

#include <string>
#include <vector>

namespace kelvanto {

// A message's values after its name.
using PortPayload = std::vector<runtime::PortValue>;

class UserModel;
class ElectronicDrumKitModel;
class DrumKitModelMessages;
class NotesModelMessages;

// The holders that a device-list update hands on with the list.
struct DeviceUpdateHolders {
    DrumKitModelMessages* drumKitModel = nullptr;
    UserModel* userModel = nullptr;
    NotesModelMessages* notesModel = nullptr;
    ElectronicDrumKitModel* electronicDrumKitModel = nullptr;
};

class SensorsModelMessages {
public:
    virtual ~SensorsModelMessages() = default;
    virtual void deviceUpdated(const PortPayload& payload, const DeviceUpdateHolders& holders) = 0;
    virtual void clearAll() = 0;
    virtual void cleared() = 0;
};

class BluetoothDevicesModelMessages {
public:
    virtual ~BluetoothDevicesModelMessages() = default;
    virtual void addAll(const PortPayload& payload) = 0;
};

class NotesModelMessages {
public:
    virtual ~NotesModelMessages() = default;
    virtual void handleNoteOn(const PortPayload& payload) = 0;
    // The connected devices after a device-list change.
    virtual void updateDevices(const std::vector<std::string>& connectedDeviceIds) = 0;
};

class HoverModelMessages {
public:
    virtual ~HoverModelMessages() = default;
    virtual void handleHoverStateChanged(const PortPayload& payload) = 0;
};

class StitchingModelMessages {
public:
    virtual ~StitchingModelMessages() = default;
    virtual void addAudioFile(const std::string& path) = 0;
};

class PermissionModelMessages {
public:
    virtual ~PermissionModelMessages() = default;
    virtual void setPermissionGranted(bool granted) = 0;  // stores the flag and notifies
};

class DrumKitModelMessages {
public:
    virtual ~DrumKitModelMessages() = default;
    virtual void drumKitLoaded(double progress) = 0;
};

class NoteHighwayModelMessages {
public:
    virtual ~NoteHighwayModelMessages() = default;
    virtual void startSendingMidi() = 0;
    virtual void addMidiData(const PortPayload& payload) = 0;
    virtual void sentAllMidi() = 0;
    virtual void startSendingTimeSignatures() = 0;
    virtual void addTimeSignature(const PortPayload& payload) = 0;
    virtual void notifyObservers() = 0;  // "timeSignaturesSent": observers only
    virtual void sendBpmTempo(double bpm) = 0;
    // A loop jumped back to its start: the notes from `passStart` on may be played again.
    virtual void resetNotes(double passStart) = 0;
};

class PlaybackModelMessages {
public:
    virtual ~PlaybackModelMessages() = default;
    virtual void timeUpdated(const std::vector<double>& values) = 0;
};

class DurationModelMessages {
public:
    virtual ~DurationModelMessages() = default;
    virtual void timeUpdated(const std::vector<double>& values, NoteHighwayModelMessages* highway) = 0;
};

// The holders registered at the app root, looked up by type; null when not registered.
class RootHolders {
public:
    virtual ~RootHolders() = default;
    virtual SensorsModelMessages* sensorsModel() = 0;
    virtual BluetoothDevicesModelMessages* bluetoothDevicesModel() = 0;
    virtual NotesModelMessages* notesModel() = 0;
    virtual HoverModelMessages* hoverModel() = 0;
    virtual StitchingModelMessages* stitchingModel() = 0;
    virtual PermissionModelMessages* permissionModel() = 0;
    virtual DrumKitModelMessages* drumKitModel() = 0;
    virtual UserModel* userModel() = 0;
    virtual ElectronicDrumKitModel* electronicDrumKitModel() = 0;
};

}  // namespace kelvanto
