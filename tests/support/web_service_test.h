#pragma once
// The fixture of tests that talk to the test web service over loopback: a fresh folder with a
// set-up database and a preferences file, an in-memory secure store and a fake connectivity
// monitor installed as the platform services, the service listening, and an ApiClient pointed at
// it with time-outs small enough for tests. Completions arrive on the message thread, which the
// test pumps while it waits.

#include "database/DatabaseTestSupport.h"
#include "runtime/Task.h"
#include "services/api/api_client.h"
#include "services/platform/platform_services.h"
#include "support/MessagePump.h"
#include "support/test_web_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace kelvanto::testing {

class WebServiceTest : public DatabaseFolderTest {
protected:
    // The time-outs of both clients in tests: a scripted delay of slowAnswer is "no answer".
    static constexpr std::chrono::milliseconds testTimeout{400};
    static constexpr std::chrono::milliseconds slowAnswer{1500};

    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        DatabaseHandler::setupDatabaseNow();
        preferences = std::make_unique<platform::PreferenceStore>(folder.getChildFile("preferences.json").getFullPathName().toStdString());
        services = std::make_unique<platform::PlatformServices>(platform::PlatformServices{
            *preferences, secureStore, connectivity, platform::AppDirectories::under(folder.getFullPathName().toStdString())});
        installed = std::make_unique<platform::ScopedPlatformServices>(*services);
        service.start();
        api = std::make_unique<ScopedApiClient>(clientConfig(service.baseUrl()));
    }

    void TearDown() override
    {
        api.reset();
        service.stop();
        installed.reset();
        services.reset();
        preferences.reset();
        DatabaseFolderTest::TearDown();
    }

    static ApiClientConfig clientConfig(const std::string& baseUrl)
    {
        ApiClientConfig config;
        config.baseUrl = baseUrl;
        config.headers = {{"version", "1.2.3"}, {"build", "45"}};
        const HttpTimeouts timeouts{testTimeout, testTimeout, testTimeout};
        config.plainTimeouts = timeouts;
        config.authTimeouts = timeouts;
        return config;
    }

    ApiClient& client() { return api->client(); }

    // Signs `email` in as the app would after sign-in: the service's token set in the secure
    // store. Gives the token set.
    Json signIn(const std::string& email, std::chrono::seconds accessLifetime = std::chrono::hours(1),
                std::chrono::seconds refreshLifetime = std::chrono::hours(24))
    {
        Json tokens = service.issueTokens(email, accessLifetime, refreshLifetime);
        secureStore.set(platform::tokenStringKey, tokens.dump());
        return tokens;
    }

    // Waits for the operation (pumping the message thread) and gives its value; rethrows its failure.
    template <typename T>
    decltype(auto) await(const runtime::Task<T>& task)
    {
        if (!pumpMessagesUntil([&] { return task.isDone(); }, 10000))
            throw std::runtime_error("the operation did not complete");
        return task.result();
    }

    // Waits for the operation and gives its failure; fails the test when it succeeded.
    template <typename T>
    std::exception_ptr awaitFailure(const runtime::Task<T>& task)
    {
        if (!pumpMessagesUntil([&] { return task.isDone(); }, 10000)) {
            ADD_FAILURE() << "the operation did not complete";
            return nullptr;
        }
        auto failure = task.failure();
        EXPECT_TRUE(failure != nullptr) << "the operation succeeded";
        return failure;
    }

    TestWebService service;
    platform::MemorySecureStore secureStore;
    platform::FakeConnectivityMonitor connectivity;
    std::unique_ptr<platform::PreferenceStore> preferences;
    std::unique_ptr<platform::PlatformServices> services;
    std::unique_ptr<platform::ScopedPlatformServices> installed;
    std::unique_ptr<ScopedApiClient> api;
};

// The message of an ErrorResponse failure, or the failure's description for any other.
inline std::string failureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::ErrorResponse& error) {
        return error.message();
    } catch (...) {
        return runtime::describeFailure(failure);
    }
}

}  // namespace kelvanto::testing
