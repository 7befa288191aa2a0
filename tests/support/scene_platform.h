/*
 * The constructor's steps build on each other: the folder, the preferences inside it, the services
 * made from the stores, their installation, and last the database set up in the same folder. The
 * destructor goes the other way, so the database is closed and the services are no longer
 * installed when the folder is deleted.
 */
#pragma once
// The platform a scene needs to build real holders: a fresh folder with the preferences file and
// the seeded database, an in-memory credential store (signed out), all installed while it lives.

#include "services/database/database_handler.h"
#include "services/platform/connectivity_monitor.h"
#include "services/platform/platform_services.h"
#include "services/platform/preference_store.h"
#include "services/platform/secure_store.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kelvanto::testing {

class ScenePlatform {
public:
    ScenePlatform()
        : folder_(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-scene-" + juce::Uuid().toString()))
    {
        folder_.createDirectory();
        const std::filesystem::path root = folder_.getFullPathName().toStdString();
        preferences_ = std::make_unique<platform::PreferenceStore>(root / "preferences.json");
        services_ = std::make_unique<platform::PlatformServices>(
            platform::PlatformServices{*preferences_, secureStore_, connectivity_, platform::AppDirectories::under(root)});
        installed_ = std::make_unique<platform::ScopedPlatformServices>(*services_);
        // The handler is reached through static calls, so its state is shared by the whole
        // process: it is closed before it is pointed at this folder.
        DatabaseHandler::closeForTesting();
        auto environment = DatabaseHandler::Environment::forPlatform(*services_);
        environment.directory = folder_;
        DatabaseHandler::configure(environment);
        DatabaseHandler::setupDatabaseNow();
    }

    ~ScenePlatform()
    {
        DatabaseHandler::closeForTesting();
        installed_.reset();
        folder_.deleteRecursively();
    }

    ScenePlatform(const ScenePlatform&) = delete;
    ScenePlatform& operator=(const ScenePlatform&) = delete;

private:
    juce::File folder_;
    std::unique_ptr<platform::PreferenceStore> preferences_;
    platform::MemorySecureStore secureStore_;
    platform::FakeConnectivityMonitor connectivity_;
    std::unique_ptr<platform::PlatformServices> services_;
    // Declared after the services, so that if the database setup throws in the constructor, the
    // installation still ends before the services it was given.
    std::unique_ptr<platform::ScopedPlatformServices> installed_;
};

}  // namespace kelvanto::testing
