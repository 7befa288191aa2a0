/*
 * Connects the app-wide state holders to the host message dispatcher and to the root of the screen
 * tree. Start-up first publishes raw pointers to the holders it built, so host messages have a
 * target before a root is shown. The same objects are later registered at the root together with
 * the remaining holders. From then on the dispatcher can also go through an adapter that looks
 * each holder up in whichever root is current.
 */
#include "shell/app_holders.h"

#include "state/account_model.h"
#include "state/activity_model.h"
#include "state/bluetooth_devices_model.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/onboarding_model.h"
#include "state/permission_model.h"
#include "state/sensors_model.h"
#include "state/stitching_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"
#include "runtime/Task.h"
#include "services/native_messaging.h"
#include "utils/images/animated_image_model.h"

namespace kelvanto {
namespace {

// The root's holders as the dispatcher asks for them.
class RootScopeHolders final : public RootHolders {
public:
    explicit RootScopeHolders(runtime::AppScope& scope)
        : scope_(scope)
    {
    }

    // Each getter searches the scope anew and keeps no pointer, so the answer follows what is
    // registered at the moment of the call.
    SensorsModelMessages* sensorsModel() override { return scope_.find<SensorsModel>(); }
    BluetoothDevicesModelMessages* bluetoothDevicesModel() override { return scope_.find<BluetoothDevicesModel>(); }
    NotesModelMessages* notesModel() override { return scope_.find<NotesModel>(); }
    HoverModelMessages* hoverModel() override { return scope_.find<HoverModel>(); }
    // Inert on the desktop (no video to merge): it keeps the host's sound file.
    StitchingModelMessages* stitchingModel() override { return scope_.find<StitchingModel>(); }
    PermissionModelMessages* permissionModel() override { return scope_.find<PermissionModel>(); }
    DrumKitModelMessages* drumKitModel() override { return scope_.find<DrumKitModel>(); }
    UserModel* userModel() override { return scope_.find<UserModel>(); }
    ElectronicDrumKitModel* electronicDrumKitModel() override { return scope_.find<ElectronicDrumKitModel>(); }

private:
    // Not owned: the adapter must not be used once this scope has ended.
    runtime::AppScope& scope_;
};

}  // namespace

// The slots get plain pointers that keep nothing alive, so the caller must hold the shared
// pointers while they are published. Passing an empty AppHolders clears all five slots, which is
// how a failed start-up withdraws them.
void publishHolders(const AppHolders& holders)
{
    auto& slots = hostMessageReferences();
    slots.sensorsModel = holders.sensorsModel.get();
    slots.userModel = holders.userModel.get();
    slots.drumKitModel = holders.drumKitModel.get();
    slots.electronicDrumKitModel = holders.electronicDrumKitModel.get();
    slots.notesModel = holders.notesModel.get();
    // Comes after the slots are filled, because a device list that arrived early can only reach a
    // sensors holder that is already in place.
    deliverUnclaimedDeviceList();
}

void registerRootHolders(runtime::AppScope& root, const AppHolders& holders)
{
    root.add(holders.userModel);
    root.add(std::make_shared<TabBarModel>());
    root.add(std::make_shared<BluetoothDevicesModel>());
    root.add(std::make_shared<BluetoothActivatedModel>());
    root.add(std::make_shared<StitchingModel>());
    root.add(holders.notesModel);
    root.add(std::make_shared<AnimatedImageModel>());
    root.add(std::make_shared<HoverModel>(runtime::taskScheduler()));
    root.add(std::make_shared<PermissionModel>());
    auto& onboarding = root.add(std::make_shared<OnboardingModel>());
    auto& courses = root.add(std::make_shared<CourseModel>());
    root.add(std::make_shared<ActivityModel>(
        ActivityModel::Dependencies::withWebService(platform::systemWallClock(), runtime::taskScheduler())));
    root.add(holders.electronicDrumKitModel);
    root.add(holders.drumKitModel);
    root.add(holders.sensorsModel);
    // Comes last since it borrows the course and onboarding holders added above. The user and drum
    // kit pointers are dereferenced here, so neither may be null.
    root.add(std::make_shared<AccountModel>(*holders.userModel, *holders.drumKitModel, holders.notesModel.get(), courses,
                                            &onboarding));
}

void routeHostMessagesToRoot()
{
    setRootHolders([]() -> RootHolders* {
        static std::unique_ptr<RootScopeHolders> holders;
        static runtime::AppScope* scopeOfHolders = nullptr;
        runtime::AppScope* root = runtime::AppScope::root();
        if (root == nullptr)
            return nullptr;
        // The first call with root A builds an adapter and later calls reuse it; when root B is
        // shown, A's adapter is destroyed, so a caller should not keep the returned pointer.
        if (root != scopeOfHolders) {
            holders = std::make_unique<RootScopeHolders>(*root);
            scopeOfHolders = root;
        }
        return holders.get();
    });
}

}  // namespace kelvanto
