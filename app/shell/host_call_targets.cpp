#include "shell/host_call_targets.h"

#include "state/bluetooth_devices_model.h"
#include "state/drum_kit_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "state/song_kit_switch.h"
#include "state/user_model.h"
#include "state/stitching_model.h"
#include "runtime/AppScope.h"
#include "shell/menu_handler.h"
#include "services/native_messaging.h"

#include <juce_core/juce_core.h>

namespace kelvanto {
namespace {

// A song that still plays on the course's kit gives the player's own kit back before the program
// ends; the account keeps it.
runtime::Task<void> giveBackPlayersKit()
{
    auto* root = runtime::AppScope::root();
    auto* kits = root != nullptr ? root->find<DrumKitModel>() : nullptr;
    auto* user = root != nullptr ? root->find<UserModel>() : nullptr;
    auto* notes = root != nullptr ? root->find<NotesModel>() : nullptr;
    if (kits == nullptr || user == nullptr || notes == nullptr || !SongKitSwitch::rememberedKit())
        co_return;
    juce::Logger::writeToLog("quitting during a song: selecting the player's kit again");
    co_await SongKitSwitch::restorePlayersKit(*kits, *user, *notes);
}

}  // namespace

void runMenuCommand(MenuHandler& handler, const std::string& command, const std::optional<std::string>& value)
{
    // The slots hold the open song's holders (the play-along sets them) and the notes holder.
    const auto& slots = hostMessageReferences();
    static_cast<void>(handler.handleClick(command, value, dynamic_cast<NoteHighwayModel*>(slots.noteHighwayModel),
                                          dynamic_cast<PlaybackModel*>(slots.playbackModel),
                                          dynamic_cast<DurationModel*>(slots.durationModel),
                                          dynamic_cast<NotesModel*>(slots.notesModel)));
}

HostCallTargets appHostCallTargets(std::function<MenuHandler*()> menuHandler)
{
    HostCallTargets targets;
    targets.menuClicked = [menuHandler](const std::string& command, const std::optional<std::string>& value) {
        MenuHandler* handler = menuHandler ? menuHandler() : nullptr;
        if (handler == nullptr) {
            juce::Logger::writeToLog("menu command \"" + juce::String(command) + "\" before the app has started: ignored");
            return;
        }
        runMenuCommand(*handler, command, value);
    };
    targets.sensorsFoundUpdated = [](int64_t) {
        // Only phones count Bluetooth devices; the desktop holder keeps no total.
    };
    targets.bluetoothActivated = [] {
        if (auto* root = runtime::AppScope::root())
            if (auto* activated = root->find<BluetoothActivatedModel>())
                activated->bluetoothActivated();
    };
    targets.programWillQuit = [] { return giveBackPlayersKit(); };
    // The desktop records no video, so no merge is ever asked for; a result is kept all the same.
    targets.audioStitchCompleted = [](const std::string& path) {
        if (auto* root = runtime::AppScope::root())
            if (auto* stitching = root->find<StitchingModel>())
                stitching->stitchingCompleted(path);
    };
    return targets;
}

}  // namespace kelvanto
