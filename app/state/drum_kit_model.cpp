/*
 * Holds the kit presets, the selected kit with its parts, and the state of a preset change. A grid
 * pick goes through willLoadDrumKit to preLoading, and donePreloading then calls loadPreset, which
 * stores the choice and enters loading once the host has been sent the kit. The host's reports
 * arrive at drumKitLoaded, and a 1.0 brings the state back to loaded a frame later. Settings take
 * a separate path: database first, then memory, host and web service. Much of this runs in
 * coroutines, so members can change across each co_await.
 */
#include "state/drum_kit_model.h"

#include "models/requests/drum_kit_update_request.h"
#include "models/requests/drum_kit_user_update_request.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/user_api_service.h"
#include "services/database/user_database_service.h"
#include "services/kelvanto_interop.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace kelvanto {

namespace {

// Returns a reference into the kit, so the caller can write the flag the setting stands for.
std::int64_t& flagOf(DrumKit& kit, DrumKitSettingType setting)
{
    switch (setting) {
    case DrumKitSettingType::handedness:
        return kit.leftHanded;
    case DrumKitSettingType::hiHatGesture:
        return kit.useHiHatGesture;
    case DrumKitSettingType::snareGesture:
        return kit.useSnareGesture;
    case DrumKitSettingType::rideGesture:
        return kit.useRideGesture;
    }
    throw std::invalid_argument("unknown drum kit setting");
}

DrumKitUpdateRequest settingsRequest(const std::map<DrumKitSettingType, bool>& settings)
{
    // Only settings present in the map are filled in; the other fields keep the request's
    // defaults.
    DrumKitUpdateRequest request;
    for (const auto& [setting, value] : settings) {
        switch (setting) {
        case DrumKitSettingType::handedness:
            request.leftHanded = value;
            break;
        case DrumKitSettingType::hiHatGesture:
            request.useHiHatGesture = value;
            break;
        case DrumKitSettingType::snareGesture:
            request.useSnareGesture = value;
            break;
        case DrumKitSettingType::rideGesture:
            request.useRideGesture = value;
            break;
        }
    }
    return request;
}

// The number in a pad type's name: every other character counts as the digit 0, so "Foot" is 0
// and "HandRow2" is 2. A name without digits, or too long to read, is 0.
int padTypeNumber(const std::string& padType)
{
    // Digits keep their position, and leading zeros do not matter in base 10: "HandRow2" becomes
    // "00000002" and reads as 2, but "Pad1Row2" would become "00010002" and read as 10002.
    std::string digits = padType;
    std::replace_if(
        digits.begin(), digits.end(), [](char c) { return c < '0' || c > '9'; }, '0');
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    (void)end;
    return error == std::errc() ? number : 0;
}

// The web service's own failure (no answer, or an error answer) is the web services' business:
// the request is queued when no answer came, and the local change stays.
template <typename T> runtime::Task<void> ignoringWebFailure(runtime::Task<T> call, const char* what)
{
    // Only ErrorResponse is swallowed; any other exception still reaches the awaiting coroutine.
    try {
        co_await call;
    } catch (const runtime::ErrorResponse& error) {
        juce::Logger::writeToLog(juce::String(what) + " failed: " + error.message());
    }
}

}  // namespace

DrumKitModel::DrumKitModel(std::vector<DrumKit> drumKits, std::vector<DrumKitItem> drumKitItems,
                           std::optional<std::int64_t> selectedDrumKitId)
    : drumKits_(std::move(drumKits)),
      drumKitItems_(std::move(drumKitItems))
{
    // Must run after drumKits_ is filled, because without an id the choice is searched for in that
    // list.
    setSelectedDrumKitId(selectedDrumKitId);
}

runtime::Task<std::shared_ptr<DrumKitModel>> DrumKitModel::create()
{
    auto kits = co_await DrumKitDatabaseService::getDrumKits();
    const auto user = co_await UserDatabaseService::getUserFromDatabase();
    // Read without the jazz adjustment, matching the initial adjustedJazzKit_ of a new model.
    auto items = co_await DrumKitDatabaseService::getDrumKitItems(false);
    co_return std::make_shared<DrumKitModel>(std::move(kits), std::move(items), user ? user->selectedDrumKitId : std::nullopt);
}

std::optional<DrumKit> DrumKitModel::selectedDrumKit() const
{
    // A kit without an id never matches, and the result is a copy, so changing it does not change
    // the held kit.
    for (const auto& kit : drumKits_)
        if (kit.id == selectedDrumKitId_)
            return kit;
    return std::nullopt;
}

bool DrumKitModel::leftHanded() const
{
    const auto kit = selectedDrumKit();
    return kit.has_value() && kit->leftHanded == 1;
}

std::string DrumKitModel::selectedKitName() const
{
    const auto kit = selectedDrumKit();
    return kit ? kit->name : defaultKitName;
}

void DrumKitModel::setSelectedDrumKitId(std::optional<std::int64_t> id)
{
    // A given id is taken without looking it up, so selectedDrumKit() is empty while no held kit
    // has it.
    if (id) {
        selectedDrumKitId_ = *id;
        return;
    }
    const auto firstPreset =
        std::find_if(drumKits_.begin(), drumKits_.end(), [](const DrumKit& kit) { return kit.presetId == 1; });
    // With no id given, a preset 1 kit stored under id 7 selects 7; if there is no such kit, or it
    // has no id, the selection is 1.
    selectedDrumKitId_ = firstPreset != drumKits_.end() && firstPreset->id ? *firstPreset->id : 1;
}

runtime::Task<void> DrumKitModel::selectDrumKit(std::optional<std::int64_t> id)
{
    setSelectedDrumKitId(id);
    drumKitItems_ = co_await DrumKitDatabaseService::getDrumKitItems(adjustedJazzKit_);
    drumKits_ = co_await DrumKitDatabaseService::getDrumKits();
    notifyListeners();
}

runtime::Task<void> DrumKitModel::updateDrumKits(std::vector<DrumKit> kits)
{
    // The new kits go in before the selection is set, so the fallback to preset 1 searches the new
    // list.
    drumKits_ = std::move(kits);
    const auto user = co_await UserDatabaseService::getUserFromDatabase();
    setSelectedDrumKitId(user ? user->selectedDrumKitId : std::nullopt);
    drumKitItems_ = co_await DrumKitDatabaseService::getDrumKitItems(adjustedJazzKit_);
    notifyListeners();
}

runtime::Task<void> DrumKitModel::updateData()
{
    const auto user = co_await UserDatabaseService::getUserFromDatabase();
    setSelectedDrumKitId(user ? user->selectedDrumKitId : std::nullopt);
    drumKitItems_ = co_await DrumKitDatabaseService::getDrumKitItems(adjustedJazzKit_);
    drumKits_ = co_await DrumKitDatabaseService::getDrumKits();
    notifyListeners();
}

runtime::Task<void> DrumKitModel::setDrumKitPreset(int presetIndex, UserHolder& userHolder, PresetNameHolder& notesHolder,
                                                   bool adjustedJazzKit)
{
    // loadPreset indexes drumKits_ without a check of its own, so both of its callers check the
    // range first.
    if (presetIndex < 0 || static_cast<size_t>(presetIndex) >= drumKits_.size())
        throw std::out_of_range("no drum kit preset at index " + std::to_string(presetIndex));
    // All three conditions count: the selected kit is loaded again if the jazz adjustment differs,
    // or if an earlier change has not finished.
    const bool alreadyLoaded = drumKits_[static_cast<size_t>(presetIndex)].id == selectedDrumKitId_ &&
        drumKitSelection_ == DrumKitSelection::loaded && adjustedJazzKit_ == adjustedJazzKit;
    if (alreadyLoaded)
        co_return;
    adjustedJazzKit_ = adjustedJazzKit;
    co_await loadPreset(presetIndex, userHolder, notesHolder, adjustedJazzKit);
}

runtime::Task<void> DrumKitModel::donePreloading(UserHolder& userHolder, PresetNameHolder& notesHolder)
{
    if (!pendingPresetIndex_)
        co_return;
    // The index was stored at pick time and drumKits_ may have been replaced since, so it is
    // checked again here.
    if (*pendingPresetIndex_ < 0 || static_cast<size_t>(*pendingPresetIndex_) >= drumKits_.size())
        throw std::out_of_range("no drum kit preset at index " + std::to_string(*pendingPresetIndex_));
    // A grid pick loads the plain kit, so the parts must not keep a jazz song's adjustment.
    adjustedJazzKit_ = false;
    co_await loadPreset(*pendingPresetIndex_, userHolder, notesHolder, false);
}

runtime::Task<void> DrumKitModel::loadPreset(int presetIndex, UserHolder& userHolder, PresetNameHolder& notesHolder,
                                             bool adjustedJazzKit)
{
    // Taken before the update below, which is handed this model and may change the selection; the
    // analytics call needs the name of the kit being left.
    const auto previousName = selectedKitName();
    const DrumKitUserUpdateRequest request{drumKits_[static_cast<size_t>(presetIndex)].backendId};

    bool sentToHost = false;
    try {
        sentToHost = co_await UserDatabaseService::updateUserDrumKit(userHolder, *this, notesHolder, request, adjustedJazzKit);
    } catch (...) {
        // The host got nothing it would report progress for: the kit must not stay faded out.
        returnToLoaded();
        throw;
    }
    // Nothing went to the host, so no load progress is due for this choice. The state returns to
    // loaded, and the web upload and the analytics entry are skipped.
    if (!sentToHost) {
        returnToLoaded();
        co_return;
    }
    // Set before the web call, so the loading state does not wait for that answer.
    startLoadingDrumKit();

    co_await ignoringWebFailure(UserApiService::updateUserDrumKit(userHolder, this, &notesHolder, request),
                                "sending the kit choice");

    const auto selected = selectedDrumKit();
    analytics::AnalyticsController::instance().drumPresetChanged(previousName,
                                                                 selected ? std::optional(selected->name) : std::nullopt);
}

void DrumKitModel::returnToLoaded()
{
    // Avoids notifying observers when nothing changes.
    if (drumKitSelection_ == DrumKitSelection::loaded)
        return;
    drumKitSelection_ = DrumKitSelection::loaded;
    notifyListeners();
}

void DrumKitModel::willLoadDrumKit()
{
    // Clears the value left by the previous load, so the new one does not start from its 1.0.
    progress_ = 0.0;
    drumKitSelection_ = DrumKitSelection::preLoading;
    notifyListeners();
}

void DrumKitModel::startLoadingDrumKit()
{
    drumKitSelection_ = DrumKitSelection::loading;
    notifyListeners();
}

void DrumKitModel::drumKitLoaded(double progress)
{
    progress_ = progress;
    notifyListeners();
    (void)finishLoadAfterFrame(progress);
}

runtime::Task<void> DrumKitModel::finishLoadAfterFrame(double progress)
{
    // The state stays as it was for one more frame, so observers notified by drumKitLoaded can
    // show the final progress before loading ends. progress is this call's own copy, so a later
    // report does not alter the test below.
    co_await runtime::afterNextFrame();
    // A pick still fading out (preLoading) has not been sent yet: a 1.0 now ends an earlier load
    // (start-up, sign-in), and the pick must still be applied when its fade ends.
    if (progress == 1.0 && drumKitSelection_ != DrumKitSelection::preLoading)
        drumKitSelection_ = DrumKitSelection::loaded;
    notifyListeners();
}

runtime::Task<void> DrumKitModel::applyDrumKitSetting(std::map<DrumKitSettingType, bool> settings, bool allKits)
{
    // The ids are fixed before the first co_await, so the database write and the update in memory
    // address the same kits even if drumKits_ is replaced meanwhile. Kits without an id are left
    // out.
    std::vector<std::int64_t> targetIds;
    for (const auto& kit : drumKits_)
        if (kit.id && (allKits || *kit.id == selectedDrumKitId_))
            targetIds.push_back(*kit.id);

    const auto request = settingsRequest(settings);
    // One backend id and one request serve both settingsUpload here and the web call at the end,
    // so the two describe the same change.
    const auto backendId = co_await DrumKitDatabaseService::getSelectedDrumKitBackendId();
    co_await DrumKitDatabaseService::updateDrumKitSetting(settings, targetIds,
                                                          DrumKitApiService::settingsUpload(backendId, allKits, request));

    // Reached only after the database write succeeded; if it throws, the kits in memory keep their
    // old flags.
    for (auto& kit : drumKits_) {
        if (!kit.id || std::find(targetIds.begin(), targetIds.end(), *kit.id) == targetIds.end())
            continue;
        for (const auto& [setting, value] : settings)
            flagOf(kit, setting) = value ? 1 : 0;
        // Observers are told once per changed kit, so a change to three kits notifies three times.
        notifyListeners();
    }

    // Read back after the write, so the host is given the kit with the new settings.
    interop::setupDrumKit(co_await DrumKitDatabaseService::getSelectedDrumKit(false));

    // Comes last, so the database, memory and host already have the change when an error answer is
    // merely logged.
    co_await ignoringWebFailure(DrumKitApiService::updateDrumKit(backendId, allKits, request), "uploading the kit settings");
}

int DrumKitModel::getPadId(const DrumKitItem& item) const
{
    // Example: parts of type "HandRow1" with pad ids 12, 5, 12 and 9 reduce to 5, 9, 12. The part
    // with id 9 has index 1 and gets 1 + 10 * 1 = 11.
    std::vector<std::int64_t> ids;
    for (const auto& part : drumKitItems_)
        if (part.padType == item.padType)
            ids.push_back(part.padId);
    std::sort(ids.begin(), ids.end());
    // unique removes only neighbouring duplicates, hence the sort first. Parts sharing a pad id
    // then share one pad number.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const auto found = std::find(ids.begin(), ids.end(), item.padId);
    const int index = found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    // Numbers of neighbouring rows stay apart as long as a pad type has at most ten different ids.
    return index + 10 * padTypeNumber(item.padType);
}

std::optional<int> DrumKitModel::getMidiNoteFromPadId(int padNumber) const
{
    // Goes through getPadId for each part instead of undoing the formula, so both directions
    // follow the same numbering. The order of drumKitItems_ decides between parts that share a
    // pad.
    for (const auto& item : drumKitItems_)
        if (getPadId(item) == padNumber)
            return static_cast<int>(item.midiNote);
    return std::nullopt;
}

}  // namespace kelvanto
