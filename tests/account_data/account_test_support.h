#pragma once
// A signed-out app on real files: the seeded database, the preferences file and an in-memory
// credential store in a fresh folder, installed as the platform services, the database's reset
// wired to them as the app wires it, the host's exports recorded, and the holders.

#include "recording_account_holders.h"
#include "stores/store_test_support.h"
#include "support/fake_host_exports.h"
#include "support/platform_folder_test.h"

#include "services/api/api_client.h"
#include "services/kelvanto_interop.h"

#include <dlfcn.h>

#include <memory>

namespace kelvanto::testing {

inline void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

class AccountDataTest : public PlatformFolderTest {
protected:
    void SetUp() override
    {
        PlatformFolderTest::SetUp();
        fake_host::reset();
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
        auto environment = DatabaseHandler::Environment::forPlatform(*services);
        environment.directory = folder;
        DatabaseHandler::configure(environment);
        DatabaseHandler::setupDatabaseNow();
        database = DatabaseHandler::database();
        // A web client that reaches nothing, for the tests that make no request.
        offlineApi = std::make_unique<ScopedApiClient>(ApiClientConfig{.baseUrl = "http://127.0.0.1:9"});
    }

    void TearDown() override
    {
        offlineApi.reset();
        PlatformFolderTest::TearDown();
    }

    std::int64_t count(const std::string& sql, const SqlArguments& arguments = {})
    {
        return database->query("SELECT COUNT(*) AS n FROM " + sql, arguments).front()["n"].get<std::int64_t>();
    }

    // The names of the host calls recorded so far, in order.
    static std::vector<std::string> hostCallNames()
    {
        std::vector<std::string> names;
        for (const auto& call : fake_host::calls())
            names.push_back(call.name);
        return names;
    }

    std::shared_ptr<SqliteDatabase> database;
    std::unique_ptr<ScopedApiClient> offlineApi;

    RecordingUserHolder userHolder;
    StoreBackedDrumKitHolder drumKitHolder;
    RecordingPresetNameHolder notesHolder;
    RecordingCourseHolder courseHolder;
};

}  // namespace kelvanto::testing
