#pragma once
// The app-wide state holders that start-up builds from the database before any screen exists, and
// the two ways they are reached: the host message dispatcher's slots (published) and the root of
// the screen tree (registered).

#include "runtime/AppScope.h"

#include <memory>

namespace kelvanto {

class DrumKitModel;
class ElectronicDrumKitModel;
class NotesModel;
class SensorsModel;
class UserModel;

struct AppHolders {
    std::shared_ptr<UserModel> userModel;
    std::shared_ptr<DrumKitModel> drumKitModel;
    std::shared_ptr<NotesModel> notesModel;
    std::shared_ptr<ElectronicDrumKitModel> electronicDrumKitModel;
    std::shared_ptr<SensorsModel> sensorsModel;
};

// Writes the five holders into the dispatcher's slots, so host messages reach them.
void publishHolders(const AppHolders& holders);

// Registers the app-wide holders at the root in their fixed order: the user holder, the tab, the
// two Bluetooth, the stitching, the notes, the animated image, the hover, the permission, the onboarding, the
// course, the electronic kit, the drum kit and the sensors holder, then the account's use cases
// over them. Those start-up did not build are created here.
void registerRootHolders(runtime::AppScope& root, const AppHolders& holders);

// Lets the dispatcher reach the holders registered at the root while it is shown
// (runtime::AppScope::root()).
void routeHostMessagesToRoot();

}  // namespace kelvanto
