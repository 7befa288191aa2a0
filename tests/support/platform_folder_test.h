#pragma once
// A test with a fresh folder for the database and the app's platform services on real files
// there: the preferences file, an in-memory secure store and a fake connectivity monitor,
// installed for the test's length.

#include "database/database_test_support.h"
#include "services/platform/platform_services.h"

#include <filesystem>
#include <memory>

namespace kelvanto::testing {

class PlatformFolderTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        const std::filesystem::path root = folder.getFullPathName().toStdString();
        preferences = std::make_unique<platform::PreferenceStore>(root / "preferences.json");
        services = std::make_unique<platform::PlatformServices>(
            platform::PlatformServices{*preferences, secureStore, connectivity, platform::AppDirectories::under(root)});
        installed = std::make_unique<platform::ScopedPlatformServices>(*services);
    }

    void TearDown() override
    {
        installed.reset();
        services.reset();
        preferences.reset();
        DatabaseFolderTest::TearDown();
    }

    std::unique_ptr<platform::PreferenceStore> preferences;
    platform::MemorySecureStore secureStore;
    platform::FakeConnectivityMonitor connectivity;
    std::unique_ptr<platform::PlatformServices> services;
    std::unique_ptr<platform::ScopedPlatformServices> installed;
};

}  // namespace kelvanto::testing
