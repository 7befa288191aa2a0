#pragma once
// The holders the kit picture and the kit screens watch, built over a given kit list (no
// database needed until an operation writes), and the built-in kit as the seeded database holds
// it. Create them after the test's scheduler is installed: the hover holder and the animations
// run on runtime::taskScheduler().

#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "screens/drum_kit/kit_holders.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kelvanto::testing {

struct KitHolderSet {
    KitHolderSet(std::vector<DrumKit> kits, std::vector<DrumKitItem> items, std::int64_t selectedKitId,
                 SensorsModel::SensorList devices = {})
        : drumKits(std::make_shared<DrumKitModel>(std::move(kits), std::move(items), selectedKitId)),
          hover(runtime::taskScheduler()),
          sensors(std::move(devices))
    {
    }

    KitHolders holders() { return {*drumKits, notes, hover, user, sensors}; }

    std::shared_ptr<DrumKitModel> drumKits;
    NotesModel notes;
    HoverModel hover;
    UserModel user;
    SensorsModel sensors;
    ElectronicDrumKitModel electronicKit;
};

// The seed's kits and the selected kit's parts, read from a database set up in a folder of its own
// that is removed afterwards. The handler is left closed.
struct SeededKit {
    std::vector<DrumKit> kits;
    std::vector<DrumKitItem> items;
};

inline SeededKit readSeededKit()
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-seeded-kit-" + juce::Uuid().toString());
    if (!folder.createDirectory().wasOk())
        throw std::runtime_error("cannot create a folder for the seeded kit");
    DatabaseHandler::closeForTesting();
    DatabaseHandler::Environment environment;
    environment.directory = folder;
    environment.clearPreferences = [] { return runtime::completedTask(); };
    environment.removeTokenSet = [] { return runtime::completedTask(); };
    DatabaseHandler::configure(environment);
    DatabaseHandler::setupDatabaseNow();
    // The stores answer at once: both operations have completed when they return.
    SeededKit kit{DrumKitDatabaseService::getDrumKits().result(), DrumKitDatabaseService::getDrumKitItems().result()};
    DatabaseHandler::closeForTesting();
    folder.deleteRecursively();
    return kit;
}

}  // namespace kelvanto::testing
