#pragma once
// SongKitSwitch: a course song plays on the course's kit, which the kit change also sends to the
// account. The player's own kit is remembered in the preferences before the song's kit is
// selected, and selected again whatever ends the run: the song left (the level page, the results
// screen), the program's quit, or, after a run that never got that far (the program was killed),
// the next start. The memory is the kit's id on the web service, which stays the same when the
// local tables are filled again.

#include "runtime/Task.h"
#include "services/account_holders.h"

#include <cstdint>
#include <optional>

namespace kelvanto {

class DrumKitModel;

class SongKitSwitch {
public:
    static constexpr const char* playersKitKey = "playersKitDuringSong";

    // Selects the song's kit at `presetIndex` (DrumKitModel::setDrumKitPreset), once the kit
    // selected now is safely remembered as the player's. Nothing is remembered when the song's kit
    // is the one selected, or when a run that never gave the player's kit back remembers it
    // already (the kit selected now is then the song's).
    static runtime::Task<void> selectSongKit(DrumKitModel& kits, UserHolder& user, PresetNameHolder& notes, int presetIndex,
                                             bool adjustedJazzKit);

    // Selects the remembered kit again and forgets it, unless a newer song switched meanwhile
    // (that run gives it back in turn). Without a remembered kit still in the list, the kit at
    // `fallbackIndex`, when given, is selected.
    static runtime::Task<void> restorePlayersKit(DrumKitModel& kits, UserHolder& user, PresetNameHolder& notes,
                                                 std::optional<int> fallbackIndex = std::nullopt);

    // At start: a run that never gave the player's kit back left it remembered. It is selected
    // again; when the local tables hold it already (a quit that ended before the web service had
    // answered), the choice is sent to the account once more. Then it is forgotten.
    static runtime::Task<void> restoreAfterUnfinishedRun(DrumKitModel& kits, UserHolder& user, PresetNameHolder& notes);

    // The web service's id of the remembered kit, if any.
    static std::optional<std::int64_t> rememberedKit();
};

}  // namespace kelvanto
