#pragma once
// The app-wide holders that the free play pane and the connection screens look up, registered in
// a scope of their own as the root registers them; plus the host's
// reports (device lists, strokes) delivered to them the way the message dispatcher delivers them.
// The platform services (preferences) must be installed first: sensors read their names there.

#include "state/bluetooth_devices_model.h"
#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/onboarding_model.h"
#include "state/permission_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "runtime/AppScope.h"
#include "support/listed_device.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvanto::testing {

class FreePlayScope {
public:
    // Without a drum kit holder, one with no kits.
    explicit FreePlayScope(runtime::Scheduler& scheduler, std::shared_ptr<DrumKitModel> drumKit = nullptr)
    {
        if (!drumKit)
            drumKit = std::make_shared<DrumKitModel>(std::vector<DrumKit>{}, std::vector<DrumKitItem>{}, std::nullopt);
        scope.add(std::make_shared<UserModel>());
        scope.add(std::make_shared<BluetoothDevicesModel>());
        scope.add(std::make_shared<BluetoothActivatedModel>());
        scope.add(std::make_shared<NotesModel>());
        scope.add(std::make_shared<HoverModel>(scheduler));
        scope.add(std::make_shared<PermissionModel>());
        scope.add(std::make_shared<OnboardingModel>());
        scope.add(std::make_shared<ElectronicDrumKitModel>());
        scope.add(std::move(drumKit));
        scope.add(std::make_shared<SensorsModel>());
    }

    SensorsModel& sensors() const { return scope.get<SensorsModel>(); }
    NotesModel& notes() const { return scope.get<NotesModel>(); }
    HoverModel& hover() const { return scope.get<HoverModel>(); }
    DrumKitModel& drumKit() const { return scope.get<DrumKitModel>(); }
    BluetoothDevicesModel& bluetoothDevices() const { return scope.get<BluetoothDevicesModel>(); }
    OnboardingModel& onboarding() const { return scope.get<OnboardingModel>(); }

    // A device report, as the dispatcher hands it to the sensors holder.
    void report(const std::vector<ListedDevice>& devices) const
    {
        sensors().deviceUpdated(deviceListPayload(devices), &drumKit(), &scope.get<UserModel>(), &notes(),
                                &scope.get<ElectronicDrumKitModel>());
    }

    // A stroke from a device ("handleNoteOn").
    void strike(const std::string& deviceId, double velocity, int note = 38) const
    {
        notes().handleNoteOn({runtime::PortValue(deviceId), runtime::PortValue(int32_t{10}), runtime::PortValue(int32_t{note}),
                              runtime::PortValue(velocity), runtime::PortValue(0.0)});
    }

    mutable runtime::AppScope scope;
};

}  // namespace kelvanto::testing
