#pragma once
// The fixture of tests that talk to the test web service over loopback: a fresh folder with a
// set-up database and the platform services, the service listening, and an ApiClient pointed at
// it with time-outs small enough for tests. Completions arrive on the message thread, which the
// test pumps while it waits.

#include "runtime/Task.h"
#include "support/message_pump.h"
#include "support/platform_folder_test.h"
#include "support/sanitizer_slowdown.h"
#include "support/with_web_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kelvanto::testing {

class WebServiceTest : public WithWebService<PlatformFolderTest> {
protected:
    // The time-outs of both clients in tests: a scripted delay of slowAnswer is "no answer".
    static constexpr std::chrono::milliseconds testTimeout = generous(std::chrono::milliseconds(1000));
    static constexpr std::chrono::milliseconds slowAnswer = generous(std::chrono::milliseconds(3000));

    WebServiceTest() { timeouts = HttpTimeouts{testTimeout, testTimeout, testTimeout}; }

    void SetUp() override
    {
        WithWebService::SetUp();
        DatabaseHandler::setupDatabaseNow();
    }

    // Signs `email` in as the app would after sign-in: the service's token set in the secure
    // store. Gives the token set.
    Json signIn(const std::string& email, std::chrono::seconds accessLifetime = std::chrono::hours(1),
                std::chrono::seconds refreshLifetime = std::chrono::hours(24))
    {
        Json tokens = service.issueTokens(email, accessLifetime, refreshLifetime);
        secureStore.set(platform::tokenStringKey, service.baseUrl(), tokens.dump());
        return tokens;
    }

    // Waits for the operation (pumping the message thread) and gives its value; rethrows its failure.
    template <typename T> decltype(auto) await(const runtime::Task<T>& task)
    {
        if (!pumpMessagesUntil([&] { return task.isDone(); }, 10000))
            throw std::runtime_error("the operation did not complete");
        return task.result();
    }

    // Waits for the operation and gives its failure; fails the test when it succeeded.
    template <typename T> std::exception_ptr awaitFailure(const runtime::Task<T>& task)
    {
        if (!pumpMessagesUntil([&] { return task.isDone(); }, 10000)) {
            ADD_FAILURE() << "the operation did not complete";
            return nullptr;
        }
        auto failure = task.failure();
        EXPECT_TRUE(failure != nullptr) << "the operation succeeded";
        return failure;
    }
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
