/*
 * Lends the kit selection to a song and gives it back, with one stored backend id as the memory
 * that outlives the run. Selecting a song's kit writes that id first and changes the kit second;
 * restoring selects the kit first and erases the id second, so an interruption in between leaves
 * the id for the next start. A counter of switches keeps a slow restore from erasing an id that a
 * newer song still needs.
 */
#include "state/song_kit_switch.h"

#include "services/api/user_api_service.h"
#include "services/platform/platform_services.h"
#include "state/drum_kit_model.h"

#include <juce_core/juce_core.h>

namespace kelvanto {
namespace {

// Counts the switches to a song's kit in this run: a give-back forgets the remembered kit only
// when no newer song has switched while it ran.
std::uint64_t songKitSwitches = 0;

platform::PreferenceStore& kitMemoryStore()
{
    return platform::platformServices().preferences;
}

// Turns a backend id into the list index that setDrumKitPreset takes; none when the list doesn't
// hold the kit.
std::optional<int> positionOfKit(const DrumKitModel& kits, std::int64_t backendId)
{
    const auto& list = kits.drumKits();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].backendId == backendId)
            return static_cast<int>(i);
    return std::nullopt;
}

// A failed removal is only logged: the id stays stored, and the next start deals with it again.
runtime::Task<void> forgetPlayersKit()
{
    try {
        co_await kitMemoryStore().remove(SongKitSwitch::playersKitKey);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the player's kit could not be forgotten: ") + error.what());
    }
}

}  // namespace

std::optional<std::int64_t> SongKitSwitch::rememberedKit()
{
    return kitMemoryStore().getInt(playersKitKey);
}

runtime::Task<void> SongKitSwitch::selectSongKit(DrumKitModel& kits, UserHolder& user, PresetNameHolder& notes, int presetIndex,
                                                 bool adjustedJazzKit)
{
    // Counted before this body's first wait, so a restore that is still running notices the newer
    // song when it resumes.
    ++songKitSwitches;
    const auto selected = kits.selectedDrumKit();
    const auto& list = kits.drumKits();
    // The range is tested before indexing. An index outside the list counts as "not the song's
    // kit", so the current kit is still remembered.
    const bool songKitSelected = selected && presetIndex >= 0 && static_cast<std::size_t>(presetIndex) < list.size() &&
        list[static_cast<std::size_t>(presetIndex)].id == selected->id;
    // Written to the file before the account hears of the song's kit: a run killed after that
    // still finds the player's kit at the next start.
    if (selected && !songKitSelected && !rememberedKit()) {
        try {
            co_await kitMemoryStore().setInt(playersKitKey, selected->backendId);
        } catch (const std::exception& error) {
            // The song still plays; only a run that ends without giving the kit back loses it.
            juce::Logger::writeToLog(juce::String("the player's kit could not be remembered: ") + error.what());
        }
    }
    co_await kits.setDrumKitPreset(presetIndex, user, notes, adjustedJazzKit);
}

runtime::Task<void> SongKitSwitch::restorePlayersKit(DrumKitModel& kits, UserHolder& user, PresetNameHolder& notes,
                                                     std::optional<int> fallbackIndex)
{
    // Taken before the wait below: if it is 4 here and a song starts during the kit change, it
    // becomes 5 and the id stays stored for that song's own restore.
    const auto switches = songKitSwitches;
    const auto remembered = rememberedKit();
    const auto position = remembered ? positionOfKit(kits, *remembered) : std::nullopt;
    // Tests whether a position exists, not its value, so index 0 counts as found. With neither a
    // position nor a fallback the selection stays.
    if (const auto index = position ? position : fallbackIndex)
        co_await kits.setDrumKitPreset(*index, user, notes, false);
    // An exception from the kit change skips this step, so the id is kept for a later attempt.
    if (switches == songKitSwitches && remembered)
        co_await forgetPlayersKit();
}

runtime::Task<void> SongKitSwitch::restoreAfterUnfinishedRun(DrumKitModel& kits, UserHolder& user, PresetNameHolder& notes)
{
    const auto remembered = rememberedKit();
    if (!remembered)
        co_return;
    const auto selected = kits.selectedDrumKit();
    if (!positionOfKit(kits, *remembered)) {
        juce::Logger::writeToLog("the kit chosen before the last song is no longer there; the selected kit stays");
        co_await forgetPlayersKit();
        co_return;
    }
    if (selected && selected->backendId == *remembered) {
        juce::Logger::writeToLog("the kit chosen before the last song is selected; telling the account again");
        try {
            co_await UserApiService::updateUserDrumKit(user, &kits, &notes, DrumKitUserUpdateRequest{*remembered});
        } catch (const std::exception& error) {
            juce::Logger::writeToLog(juce::String("sending the kit choice failed: ") + error.what());
        }
        // Forgotten even when the send failed, so the next start doesn't repeat it.
        co_await forgetPlayersKit();
        co_return;
    }
    juce::Logger::writeToLog("the last song left its kit selected; selecting the player's kit again");
    co_await restorePlayersKit(kits, user, notes);
}

}  // namespace kelvanto
