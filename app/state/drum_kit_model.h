#pragma once
// DrumKitModel: the app-wide holder of the drum kit presets: the stored kits, the selected one and
// its parts, and the state of a preset change while the host loads the new kit's samples. A change
// runs one road: the choice is stored, the kit goes to the host (instrument list, pads, reverb),
// the state becomes loading until the host reports 1.0, the web service is told, and the change is
// logged.

#include "models/database/drum_kit.h"
#include "models/classes/drum_kit_item_type.h"
#include "state/hover_model.h"
#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "services/account_holders.h"
#include "services/database/drum_kit_database_service.h"
#include "services/host_message_targets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// The load state of a preset change: loaded (nothing changing), preLoading (a preset was picked
// and the kit picture fades out), loading (the host loads the samples; the progress ring shows).
enum class DrumKitSelection { loaded, preLoading, loading };

// The kind of a kit part, by its name; none for stands and other parts.
inline std::optional<DrumKitItemType> itemType(const DrumKitItem& item)
{
    return itemTypeOfName(item.soundName);
}

class DrumKitModel final : public runtime::Observable,
                           public runtime::TaskOwner,
                           public DrumKitHolder,
                           public DrumKitModelMessages,
                           public PadNoteLookup {
public:
    // The name logged and shown while no kit is selected.
    static constexpr const char* defaultKitName = "Standard";

    DrumKitModel(std::vector<DrumKit> drumKits, std::vector<DrumKitItem> drumKitItems,
                 std::optional<std::int64_t> selectedDrumKitId);

    // The holder built from the database: every kit, the user's selected kit (else the kit with
    // preset 1, else id 1) and its parts. Fails with the database's error.
    static runtime::Task<std::shared_ptr<DrumKitModel>> create();

    const std::vector<DrumKit>& drumKits() const { return drumKits_; }
    const std::vector<DrumKitItem>& drumKitItems() const { return drumKitItems_; }
    std::int64_t selectedDrumKitId() const { return selectedDrumKitId_; }
    std::optional<int> pendingPresetIndex() const { return pendingPresetIndex_; }
    // Written only by a pick in the preset grid; kept after the pick was applied.
    void setPendingPresetIndex(int index) { pendingPresetIndex_ = index; }
    DrumKitSelection drumKitSelection() const { return drumKitSelection_; }
    bool adjustedJazzKit() const { return adjustedJazzKit_; }
    double progress() const { return progress_; }

    std::optional<DrumKit> selectedDrumKit() const override;
    bool leftHanded() const;

    // The id, or with none the kit with preset 1, or with none of those 1. Does not notify.
    void setSelectedDrumKitId(std::optional<std::int64_t> id);

    runtime::Task<void> selectDrumKit(std::optional<std::int64_t> id) override;
    runtime::Task<void> updateDrumKits(std::vector<DrumKit> kits) override;
    runtime::Task<void> updateData() override;

    // Loads the preset at `presetIndex` of drumKits (see the road above). A preset that is already
    // selected and loaded with the same jazz adjustment is not loaded again. An index outside
    // drumKits fails with std::out_of_range before anything is stored.
    runtime::Task<void> setDrumKitPreset(int presetIndex, UserHolder& userHolder, PresetNameHolder& notesHolder,
                                         bool adjustedJazzKit = false);
    // Loads the preset last picked in the grid, without the jazz adjustment; nothing without one.
    runtime::Task<void> donePreloading(UserHolder& userHolder, PresetNameHolder& notesHolder);

    void willLoadDrumKit();
    void startLoadingDrumKit();
    // The host's load progress: stored and notified at once; after the next frame a report of 1.0
    // ends the load (but not a pick still fading out, which no load has been sent for yet), and
    // observers are notified again either way.
    void drumKitLoaded(double progress) override;

    // Writes the settings on the selected kit, or on every kit, in the database and in memory,
    // sends the selected kit's pads to the host again and uploads the change.
    runtime::Task<void> applyDrumKitSetting(std::map<DrumKitSettingType, bool> settings, bool allKits);

    // The part's pad number: its index among the parts of its pad type ordered by id, plus 10
    // times the number in the pad type's name ("Foot" 0, "HandRow1" 10, "HandRow2" 20).
    int getPadId(const DrumKitItem& item) const;
    // The note of the first part with that pad number.
    std::optional<int> getMidiNoteFromPadId(int padNumber) const override;

private:
    runtime::Task<void> loadPreset(int presetIndex, UserHolder& userHolder, PresetNameHolder& notesHolder, bool adjustedJazzKit);
    runtime::Task<void> finishLoadAfterFrame(double progress);
    void returnToLoaded();
    std::string selectedKitName() const;

    std::vector<DrumKit> drumKits_;
    std::vector<DrumKitItem> drumKitItems_;
    std::int64_t selectedDrumKitId_ = 1;
    std::optional<int> pendingPresetIndex_;
    DrumKitSelection drumKitSelection_ = DrumKitSelection::loaded;
    bool adjustedJazzKit_ = false;
    double progress_ = 0.0;
};

}  // namespace kelvanto
