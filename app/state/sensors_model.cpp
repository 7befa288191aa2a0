/*
 * Turns the host's device reports into the list of sensors and starts the work that follows from a
 * change. A report is decoded as a whole and replaces the list, and the listeners are told before
 * two background passes may start: one sets up the electronic kits when the number of devices
 * changed, the other sends the selected kit again when an id is new. Nobody awaits these passes,
 * so they catch and log their own failures. The count of empty reports, shared by deviceUpdated,
 * clearAll and cleared, decides when the list may be emptied.
 */
#include "state/sensors_model.h"

#include "runtime/BoundedJson.h"
#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/notes_model.h"
#include "state/user_model.h"
#include "services/database/assignment_database_service.h"
#include "services/kelvanto_interop.h"
#include "services/platform/platform_services.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace kelvanto {

namespace {

// Checks each key and its type before reading it, so the get calls below meet only matching types.
// A battery of 87 passes, while 87.0 or "87" rejects the device; additional keys are ignored.
std::optional<ReportedDevice> decodeDevice(const nlohmann::ordered_json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto text = [&](const char* key) -> const nlohmann::ordered_json* {
        const auto found = value.find(key);
        return found != value.end() && found->is_string() ? &*found : nullptr;
    };
    const auto battery = value.find("battery");
    const auto placement = value.find("placement");
    if (!text("name") || !text("uuid") || !text("firmware") || !text("hardware") || battery == value.end() ||
        !battery->is_number_integer() || placement == value.end() || !placement->is_boolean())
        return std::nullopt;
    return ReportedDevice{text("name")->get<std::string>(),     text("uuid")->get<std::string>(),
                          battery->get<std::int64_t>(),         placement->get<bool>(),
                          text("firmware")->get<std::string>(), text("hardware")->get<std::string>()};
}

void logBackgroundFailure(const char* what, const std::exception_ptr& failure)
{
    juce::Logger::writeToLog(juce::String(what) + ": " + runtime::describeFailure(failure));
}

platform::PreferenceStore& preferences()
{
    return platform::platformServices().preferences;
}

}  // namespace

std::optional<std::vector<ReportedDevice>> decodeDeviceList(const PortPayload& payload)
{
    // front() on an empty payload would be undefined behaviour.
    if (payload.empty())
        return std::nullopt;
    const auto* text = std::get_if<std::string>(&payload.front());
    if (text == nullptr)
        return std::nullopt;
    // Ordered: the list keeps the report's key order ("10" after "9", not after "1").
    const auto document = runtime::parseBoundedJson<nlohmann::ordered_json>(*text);
    // An empty object passes and gives an empty list, which deviceUpdated applies at once; only an
    // unreadable text or another JSON type is refused here.
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    std::vector<ReportedDevice> devices;
    for (const auto& [key, value] : document.items()) {
        (void)key;
        auto device = decodeDevice(value);
        // One malformed device rejects the whole report; skipping it would make a connected device
        // look as if it had gone.
        if (!device)
            return std::nullopt;
        devices.push_back(std::move(*device));
    }
    return devices;
}

bool SensorsModel::electronicDrumKitConnected() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto& sensor) { return sensor->isElectronicDrumKit(); });
}

std::shared_ptr<Sensor> SensorsModel::getSensor(const std::string& id) const
{
    // When two sensors share an id, the first in report order is returned. The shared pointer
    // keeps the sensor alive for the caller even after a later report replaces the list.
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& sensor) { return sensor->id() == id; });
    return found != items_.end() ? *found : nullptr;
}

void SensorsModel::deviceUpdated(const PortPayload& payload, const DeviceUpdateHolders& holders)
{
    // A cast gives null when the holder is null or of another type; the kit setup tests for null
    // and skips the steps that need the holder.
    deviceUpdated(payload, dynamic_cast<DrumKitModel*>(holders.drumKitModel), holders.userModel,
                  dynamic_cast<NotesModel*>(holders.notesModel), holders.electronicDrumKitModel);
}

void SensorsModel::deviceUpdated(const PortPayload& payload, DrumKitModel* drumKitModel, UserModel* userModel,
                                 NotesModel* notesModel, ElectronicDrumKitModel* electronicDrumKitModel)
{
    const auto devices = decodeDeviceList(payload);
    if (!devices) {
        // The count of empty reports stays: a broken report is no sign that devices are there.
        juce::Logger::writeToLog("a device list report of the wrong shape was ignored");
        return;
    }
    emptyReportCount_ = 0;

    // The old ids have to be collected before items_ is replaced below, or no device would ever
    // look new.
    std::set<std::string> oldIds;
    for (const auto& sensor : items_)
        oldIds.insert(sensor->id());

    SensorList next;
    // A device without a uuid is identified by its name, so two such devices of the same name
    // share one id and one stored display name.
    for (const auto& device : *devices)
        next.push_back(std::make_shared<Sensor>(device.name, device.uuid.empty() ? device.name : device.uuid, device.battery,
                                                device.placement ? SensorPlacement::foot : SensorPlacement::stick,
                                                device.firmware, device.hardware));
    // Two separate tests: going from devices A and B to A and C keeps the count at 2, so the
    // electronic kits are left alone, but C is new and the selected kit is sent again.
    const bool countChanged = next.size() != items_.size();
    const bool newDevice =
        std::any_of(next.begin(), next.end(), [&](const auto& sensor) { return !oldIds.contains(sensor->id()); });

    // Replaced before anyone is told, so that listeners and the wake lock updater read the new
    // list.
    items_ = std::move(next);
    notifyListeners();
    wakeLock();

    if (countChanged) {
        SensorList kits;
        std::copy_if(items_.begin(), items_.end(), std::back_inserter(kits),
                     [](const auto& sensor) { return sensor->isElectronicDrumKit(); });
        (void)handleElectronicDrumKits(std::move(kits), drumKitModel, userModel, notesModel, electronicDrumKitModel);
    }
    if (newDevice)
        (void)resendSelectedDrumKit();
}

runtime::Task<void> SensorsModel::handleElectronicDrumKits(SensorList kits, DrumKitModel* drumKitModel, UserModel* userModel,
                                                           NotesModel* notesModel, ElectronicDrumKitModel* electronicDrumKitModel)
{
    // One kit after the other; a failure ends the pass (the next device report starts another).
    for (const auto& kit : kits) {
        std::exception_ptr failure;
        try {
            co_await handleElectronicDrumKit(*kit, drumKitModel, userModel, notesModel, electronicDrumKitModel);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            logBackgroundFailure("setting up an electronic drum kit failed", failure);
            co_return;
        }
    }
}

runtime::Task<void> SensorsModel::handleElectronicDrumKit(const Sensor& kit, DrumKitModel* drumKitModel, UserModel* userModel,
                                                          NotesModel* notesModel, ElectronicDrumKitModel* electronicDrumKitModel)
{
    // The rows are read before the preset change and sent after it. An exception from either wait
    // leaves the assignment unsent and ends the pass for the remaining kits too.
    const auto rows = co_await AssignmentDatabaseService::fetchAssignments(kit.id());
    // Only the first preset is available with an electronic kit.
    if (userModel != nullptr && notesModel != nullptr && drumKitModel != nullptr && drumKitModel->selectedDrumKitId() != 0)
        co_await drumKitModel->setDrumKitPreset(0, *userModel, *notesModel);
    interop::sendDrumKitAssignment(assignmentListJson(rows));

    // Without these holders the stored assignment has still been sent; only the count of parts and
    // the offer are left out.
    if (electronicDrumKitModel == nullptr || drumKitModel == nullptr)
        co_return;
    // The kit's own count: an open configuration page of another kit keeps the holder's parts.
    const int assigned = co_await electronicDrumKitModel->setupDrumKits(*drumKitModel, kit.id());

    const std::string shownKey = shownDrumKitKeyPrefix + kit.id();
    // A fully assigned kit returns without being marked as shown, so it can still be offered later
    // if its count falls below allParts.
    if (assigned >= ElectronicDrumKitModel::allParts || preferences().getBool(shownKey) == true)
        co_return;
    // Marked only once the screen was really shown: an offer refused because another one is
    // showing comes again at the next report.
    if (presentNewDrumKit_ && presentNewDrumKit_(kit))
        co_await preferences().setBool(shownKey, true);
}

runtime::Task<void> SensorsModel::resendSelectedDrumKit()
{
    std::exception_ptr failure;
    try {
        interop::setupDrumKit(co_await DrumKitDatabaseService::getSelectedDrumKit());
        // Reached only after the kit was handed to the host; an exception before that leaves the
        // flag as it was. Testing first avoids a write for every new device.
        if (preferences().getBool(didConnectToDevicesKey) != true)
            co_await preferences().setBool(didConnectToDevicesKey, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logBackgroundFailure("sending the kit to a new device failed", failure);
}

void SensorsModel::clearAll()
{
    // A device report sets the count to 0, so the next three empty reports find 0, 1 and 2 and
    // keep the list; the fourth finds 3 and empties it. The count starts at 3, so without any
    // device report the first empty one already clears.
    if (emptyReportCount_ >= keptEmptyReports) {
        items_.clear();
        wakeLock();
    }
    notifyListeners();
    ++emptyReportCount_;
}

void SensorsModel::cleared()
{
    // Raising the count to the limit makes the test in clearAll pass on this very call.
    emptyReportCount_ = keptEmptyReports;
    clearAll();
}

void SensorsModel::wakeLock()
{
    // The updater is optional, and calling an empty std::function would throw.
    if (updateWakeLock_)
        updateWakeLock_(*this);
}

}  // namespace kelvanto
