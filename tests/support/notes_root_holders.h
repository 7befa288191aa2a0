#pragma once
// The app root as the play-along's tests and benchmarks need it: only the notes holder is
// registered there; every other root holder is absent.

#include "services/host_message_targets.h"

namespace kelvanto::testing {

class NotesRootHolders final : public RootHolders {
public:
    NotesModelMessages* notes = nullptr;

    explicit NotesRootHolders(NotesModelMessages* notesModel = nullptr)
        : notes(notesModel)
    {
    }

    SensorsModelMessages* sensorsModel() override { return nullptr; }
    BluetoothDevicesModelMessages* bluetoothDevicesModel() override { return nullptr; }
    NotesModelMessages* notesModel() override { return notes; }
    HoverModelMessages* hoverModel() override { return nullptr; }
    StitchingModelMessages* stitchingModel() override { return nullptr; }
    PermissionModelMessages* permissionModel() override { return nullptr; }
    DrumKitModelMessages* drumKitModel() override { return nullptr; }
    UserModel* userModel() override { return nullptr; }
    ElectronicDrumKitModel* electronicDrumKitModel() override { return nullptr; }
};

}  // namespace kelvanto::testing
