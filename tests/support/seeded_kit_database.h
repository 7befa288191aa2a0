#pragma once
// A database file with the built-in kit, in a folder of its own, and the drum kit holder read from
// it: for screens that show the real kit picture and store real assignment rows. The handler's
// shared connection is this file's while the object lives.

#include "models/provider/drum_kit_model.h"
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "services/database/database_handler.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <stdexcept>

namespace kelvanto::testing {

class SeededKitDatabase {
public:
    SeededKitDatabase()
        : folder_(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-kit-database-" + juce::Uuid().toString()))
    {
        folder_.createDirectory();
        DatabaseHandler::closeForTesting();
        DatabaseHandler::Environment environment;
        environment.directory = folder_;
        environment.clearPreferences = [] { return runtime::completedTask(); };
        environment.removeTokenSet = [] { return runtime::completedTask(); };
        DatabaseHandler::configure(environment);
        DatabaseHandler::setupDatabaseNow();
    }
    ~SeededKitDatabase()
    {
        DatabaseHandler::closeForTesting();
        folder_.deleteRecursively();
    }
    SeededKitDatabase(const SeededKitDatabase&) = delete;
    SeededKitDatabase& operator=(const SeededKitDatabase&) = delete;

    // The holder of the built-in kit, read on `clock` (the statements run at once).
    static std::shared_ptr<DrumKitModel> drumKitModel(runtime::ManualScheduler& clock)
    {
        runtime::ScopedTaskScheduler tasks(clock);
        auto created = DrumKitModel::create();
        clock.runUntilIdle();
        if (!created.isDone())
            throw std::runtime_error("the drum kit holder was not read from the database");
        return created.result();
    }

private:
    juce::File folder_;
};

}  // namespace kelvanto::testing
