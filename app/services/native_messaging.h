#pragma once
// The native port on which the host posts its events, and the routing of each message by name
// to the state holder that owns it. Messages for a holder that does not exist are dropped, but for
// the newest device list, which waits for a sensors holder (see deliverUnclaimedDeviceList).

#include "services/host_message_targets.h"

#include "runtime/PortMessage.h"

#include <functional>
#include <optional>

namespace kelvanto {

// References that app start-up (app-wide holders) and the play-along (per-song holders) fill.
struct HostMessageReferences {
    SensorsModelMessages* sensorsModel = nullptr;
    UserModel* userModel = nullptr;
    DrumKitModelMessages* drumKitModel = nullptr;
    ElectronicDrumKitModel* electronicDrumKitModel = nullptr;
    NotesModelMessages* notesModel = nullptr;
    NoteHighwayModelMessages* noteHighwayModel = nullptr;
    PlaybackModelMessages* playbackModel = nullptr;
    DurationModelMessages* durationModel = nullptr;
    BluetoothDevicesModelMessages* bluetoothDevicesModel = nullptr;
    // The newest device list that no sensors holder could take: the engine greets the connected
    // devices as it starts, and their lists can come before app start-up has built the holder.
    // Each list is whole, so only the newest matters.
    std::optional<runtime::PortMessage> unclaimedDeviceList;
};

// The process's one set of references (used on the message thread only).
HostMessageReferences& hostMessageReferences();

// The running song's three holders, registered together: host song data, position reports and
// the song menu reach them from now on (replacing any earlier song's).
void registerSongHolders(NoteHighwayModelMessages& highway, PlaybackModelMessages& playback, DurationModelMessages& duration);
// Clears the three song registrations together, but only while they are still those of
// `highway`: a screen that goes after a newer song registered leaves the newer song's alone.
// True when they were cleared.
bool clearSongHolders(const NoteHighwayModelMessages& highway);
// Whether `highway`'s song is the registered one.
bool isRegisteredSong(const NoteHighwayModelMessages& highway);

// The root's holders while the root is on screen; the function returns null when it is not.
void setRootHolders(std::function<RootHolders*()> root);

// Hands the runtime API to the host, opens the receive port, gives its number to the host and
// installs the method channel. Stops (logged) when the host refuses the API.
void initNativeMessaging();

// Installed at the end of the set-up; the method channel registers itself here.
void setMethodChannelInstaller(std::function<void()> installer);

// Routes one message (the port's listener). Never throws.
void handleNativeMessage(const runtime::PortMessage& message);

// Routes the device list kept while no sensors holder existed, now that one may; kept again when
// there is still none. App start-up calls it when it publishes its holders.
void deliverUnclaimedDeviceList();

// Routes against explicit references and root, for tests.
void routeNativeMessage(const runtime::PortMessage& message, HostMessageReferences& references, RootHolders* root);

}  // namespace kelvanto
