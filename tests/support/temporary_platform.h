#pragma once
// The platform the app's holders need, in a fresh folder: the preferences file and the database
// (set up and seeded at once, left to the app's start-up, or not touched at all for a world that
// needs none), and an in-memory credential store (signed out), all installed while it lives.
// Scenes and the end-to-end tests use it.

#include "services/database/database_handler.h"
#include "services/platform/connectivity_monitor.h"
#include "services/platform/platform_services.h"
#include "services/platform/preference_store.h"
#include "services/platform/secure_store.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kelvanto::testing {

class TemporaryPlatform {
public:
    enum class Database { setUpNow, leftToStartUp, leftAlone };

    explicit TemporaryPlatform(Database database = Database::setUpNow)
        : folder_(juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("kelvanto-platform-" + juce::Uuid().toString())),
          ownsDatabase_(database != Database::leftAlone)
    {
        folder_.createDirectory();
        const std::filesystem::path root = folder_.getFullPathName().toStdString();
        preferences_ = std::make_unique<platform::PreferenceStore>(root / "preferences.json");
        install(secureStore_);
        if (database == Database::setUpNow)
            DatabaseHandler::setupDatabaseNow();
    }

    // The credential store from now on, as the app finds it at its next start (the desktop's
    // keyring, or a keyring that cannot be reached); the database is closed for that start.
    void useSecureStore(platform::SecureStore& store) { install(store); }

    const juce::File& folder() const { return folder_; }
    platform::PreferenceStore& preferences() { return *preferences_; }
    platform::FakeConnectivityMonitor& connectivity() { return connectivity_; }

    ~TemporaryPlatform()
    {
        if (ownsDatabase_)
            DatabaseHandler::closeForTesting();
        installed_.reset();
        folder_.deleteRecursively();
    }

    TemporaryPlatform(const TemporaryPlatform&) = delete;
    TemporaryPlatform& operator=(const TemporaryPlatform&) = delete;

private:
    void install(platform::SecureStore& store)
    {
        installed_.reset();
        const std::filesystem::path root = folder_.getFullPathName().toStdString();
        services_ = std::make_unique<platform::PlatformServices>(
            platform::PlatformServices{*preferences_, store, connectivity_, platform::AppDirectories::under(root)});
        installed_ = std::make_unique<platform::ScopedPlatformServices>(*services_);
        if (!ownsDatabase_)
            return;
        DatabaseHandler::closeForTesting();
        auto environment = DatabaseHandler::Environment::forPlatform(*services_);
        environment.directory = folder_;
        DatabaseHandler::configure(environment);
    }

    juce::File folder_;
    bool ownsDatabase_;
    std::unique_ptr<platform::PreferenceStore> preferences_;
    platform::MemorySecureStore secureStore_;
    platform::FakeConnectivityMonitor connectivity_;
    std::unique_ptr<platform::PlatformServices> services_;
    std::unique_ptr<platform::ScopedPlatformServices> installed_;
};

}  // namespace kelvanto::testing
