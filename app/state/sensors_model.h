#pragma once
// SensorsModel: the devices the host reports as connected, motion sensors and electronic kits
// alike. Every device report replaces the list and tells the observers; around that it re-sends
// the selected kit to the host when a device with a new id appears, gives every listed electronic
// kit its stored pad assignment when the number of devices changed (offering the new-kit screen
// once per kit), and debounces the host's "empty list" reports.

#include "state/sensor.h"
#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "services/host_message_targets.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class DrumKitModel;
class NotesModel;

// One device of a DeviceListJson report, as decoded.
struct ReportedDevice {
    std::string name;
    std::string uuid;
    std::int64_t battery = 0;
    bool placement = false;  // true for a foot sensor
    std::string firmware;
    std::string hardware;
};

// The devices of a "handleAvailableMidiDevicesUpdated" payload, in the report's key order: the
// first value must be a text holding a JSON object whose values each hold all six keys with their
// types. Anything else is none.
std::optional<std::vector<ReportedDevice>> decodeDeviceList(const PortPayload& payload);

class SensorsModel final : public runtime::Observable, public runtime::TaskOwner, public SensorsModelMessages {
public:
    using SensorList = std::vector<std::shared_ptr<Sensor>>;
    // Shows the new-kit screen for the kit when it can; true when it was shown.
    using NewDrumKitPresenter = std::function<bool(const Sensor& kit)>;
    using WakeLockUpdater = std::function<void(const SensorsModel&)>;

    // The empty reports that keep the list after a device report.
    static constexpr int keptEmptyReports = 3;
    static constexpr const char* didConnectToDevicesKey = "didConnectToDevices";
    static constexpr const char* shownDrumKitKeyPrefix = "shown_drum_kit_";

    explicit SensorsModel(SensorList devices = {})
        : items_(std::move(devices))
    {
    }

    const SensorList& items() const { return items_; }
    bool electronicDrumKitConnected() const;
    std::shared_ptr<Sensor> getSensor(const std::string& id) const;
    int emptyReportCount() const { return emptyReportCount_; }

    // True while a play-along screen is open.
    bool playAlong = false;

    // The settings pages changed a listed sensor's name or placement: the rows and titles that
    // show it rebuild.
    void notifyObservers() { notifyListeners(); }

    void setNewDrumKitPresenter(NewDrumKitPresenter presenter) { presentNewDrumKit_ = std::move(presenter); }
    void setWakeLockUpdater(WakeLockUpdater updater) { updateWakeLock_ = std::move(updater); }

    // "handleAvailableMidiDevicesUpdated". A payload that does not decode changes nothing.
    void deviceUpdated(const PortPayload& payload, const DeviceUpdateHolders& holders) override;
    void deviceUpdated(const PortPayload& payload, DrumKitModel* drumKitModel, UserModel* userModel, NotesModel* notesModel,
                       ElectronicDrumKitModel* electronicDrumKitModel);
    // "handleAvailableMidiDevicesEmpty": empties the list from the fourth report in a row after
    // a device report on; always notifies.
    void clearAll() override;
    // "handleDevicesEmpty": empties the list at once.
    void cleared() override;

private:
    runtime::Task<void> handleElectronicDrumKits(SensorList kits, DrumKitModel* drumKitModel, UserModel* userModel,
                                                 NotesModel* notesModel, ElectronicDrumKitModel* electronicDrumKitModel);
    runtime::Task<void> handleElectronicDrumKit(const Sensor& kit, DrumKitModel* drumKitModel, UserModel* userModel,
                                                NotesModel* notesModel, ElectronicDrumKitModel* electronicDrumKitModel);
    runtime::Task<void> resendSelectedDrumKit();
    void wakeLock();

    SensorList items_;
    int emptyReportCount_ = keptEmptyReports;
    NewDrumKitPresenter presentNewDrumKit_;
    WakeLockUpdater updateWakeLock_;
};

}  // namespace kelvanto
