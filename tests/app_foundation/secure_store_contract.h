/*
 * Checks one behaviour for every secure store, whatever keeps the secrets. Each test gets a new
 * store from the harness, starts operations that return tasks, and pumps the message thread until
 * they finish. Afterwards the clean-up removes the two keys the tests use and lets the harness
 * judge the store. Backends may outlive the store object, so the tests rely on that clean-up to
 * start empty. Nothing runs until a test program instantiates the suite with its harness.
 */
#pragma once
// What every secure store must do, run against each implementation: a test program instantiates
// SecureStoreContract with a harness type that has
//   static std::string unavailableReason();   // empty, or why the store cannot run here (skips)
//   static std::unique_ptr<platform::SecureStore> make();
//   static void checkStillSecure(platform::SecureStore&);   // e.g. "did not fall back to memory"

#include "runtime/Task.h"
#include "services/platform/secure_store.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvanto::testing_support {

// Runs the message thread until the task is done (the stores resume on it) and gives its result.
template <typename T> T awaitOnMessageThread(const runtime::Task<T>& task, int timeoutMs = 20000)
{
    // A time-out is recorded as a test failure without leaving the function. The limit has to
    // exceed the store's own: a store that gives up after 10000 ms still finishes within the
    // default 20000 ms.
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return task.isDone(); }, timeoutMs)) << "the operation did not finish";
    // result() is called for void tasks too, so that a failed operation reaches the test as an
    // exception instead of passing unnoticed.
    if constexpr (std::is_void_v<T>)
        task.result();
    else
        return task.result();
}

template <typename Harness> class SecureStoreContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp(), so the test body does not run and the store stays null.
        if (const std::string reason = Harness::unavailableReason(); !reason.empty())
            GTEST_SKIP() << reason;
        store = Harness::make();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown() even after a skip, when there is no store to clean.
        if (store) {
            awaitOnMessageThread(store->remove(platform::tokenStringKey));
            awaitOnMessageThread(store->remove("other"));
            // Asked last, so that trouble during the removals counts as well.
            Harness::checkStillSecure(*store);
        }
    }

    std::unique_ptr<platform::SecureStore> store;
};

// The suite's generated names live in this namespace, so a test program must reopen it to
// instantiate the suite.
TYPED_TEST_SUITE_P(SecureStoreContract);

// The addresses of two web services.
inline const std::string serviceAddress = "https://api.kelvanto.example";
inline const std::string otherServiceAddress = "http://127.0.0.1:9";

TYPED_TEST_P(SecureStoreContract, WritesReadBackForTheirAddressAndTheLastWriteWins)
{
    // The base class depends on the harness type, so its members are found only through this->.
    auto& contractStore = *this->store;
    EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, serviceAddress)), std::nullopt);
    EXPECT_FALSE(awaitOnMessageThread(contractStore.containsKey(platform::tokenStringKey, serviceAddress)));
    EXPECT_FALSE(awaitOnMessageThread(contractStore.holdsAny(platform::tokenStringKey)));

    const std::string values[] = {
        R"({"refreshToken":"r-1","refreshTokenExpiration":"2030-01-01T00:00:00.000Z","accessToken":"a-1","accessTokenExpiration":"2030-01-01T00:00:00.000Z"})",
        "ünïcødé secret",
        "",
    };
    // Every round writes under the same key and address, so each value must replace the one
    // before. The last value is empty: it must read back as an empty string and still count as
    // present, unlike a key that was never written.
    for (const std::string& value : values) {
        awaitOnMessageThread(contractStore.write(platform::tokenStringKey, serviceAddress, value));
        EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, serviceAddress)), value);
        EXPECT_TRUE(awaitOnMessageThread(contractStore.containsKey(platform::tokenStringKey, serviceAddress)));
    }
}

// A secret is read back only for the service it was stored for: another address, or none, reads
// nothing, though the key holds a secret; a write for another address takes its place.
TYPED_TEST_P(SecureStoreContract, ASecretBelongsToTheAddressItWasStoredFor)
{
    auto& contractStore = *this->store;
    awaitOnMessageThread(contractStore.write(platform::tokenStringKey, serviceAddress, "first service's token"));
    EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, otherServiceAddress)), std::nullopt);
    EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, "")), std::nullopt);
    EXPECT_FALSE(awaitOnMessageThread(contractStore.containsKey(platform::tokenStringKey, otherServiceAddress)));
    // holdsAny() looks at the key alone, so it still reports the secret that the reads above were
    // refused.
    EXPECT_TRUE(awaitOnMessageThread(contractStore.holdsAny(platform::tokenStringKey)));

    awaitOnMessageThread(contractStore.write(platform::tokenStringKey, otherServiceAddress, "second service's token"));
    EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, otherServiceAddress)), "second service's token");
    EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, serviceAddress)), std::nullopt)
        << "one secret per key: the first service's is gone";

    // Removal takes no address: it clears the key whichever service the secret was stored for.
    awaitOnMessageThread(contractStore.remove(platform::tokenStringKey));
    EXPECT_FALSE(awaitOnMessageThread(contractStore.holdsAny(platform::tokenStringKey)));
}

TYPED_TEST_P(SecureStoreContract, RemovingForgetsOneKeyAndRemovingNothingSucceeds)
{
    auto& contractStore = *this->store;
    awaitOnMessageThread(contractStore.write(platform::tokenStringKey, serviceAddress, "token"));
    // Same address as the token, so only the key tells the two secrets apart.
    awaitOnMessageThread(contractStore.write("other", serviceAddress, "kept"));
    awaitOnMessageThread(contractStore.remove(platform::tokenStringKey));
    EXPECT_EQ(awaitOnMessageThread(contractStore.read(platform::tokenStringKey, serviceAddress)), std::nullopt);
    EXPECT_EQ(awaitOnMessageThread(contractStore.read("other", serviceAddress)), "kept");
    EXPECT_NO_THROW(awaitOnMessageThread(contractStore.remove(platform::tokenStringKey)));
}

TYPED_TEST_P(SecureStoreContract, OperationsTakeEffectInCallOrderWithoutWaiting)
{
    auto& contractStore = *this->store;
    std::vector<std::string> finished;
    std::vector<runtime::ScheduledWork> watching;
    // The name is captured by copy because the callback runs after watch() has returned, while the
    // shared list is declared first and outlives the callbacks.
    auto watch = [&](const auto& task, std::string name) {
        watching.push_back(task.onDone([&finished, name](const auto&) { finished.push_back(name); }));
        return task;
    };
    // All five operations are started before the message thread is pumped, so the store has to
    // keep their order itself. The first read must give "second", neither the earlier write nor
    // the effect of the later removal.
    auto first = watch(contractStore.write(platform::tokenStringKey, serviceAddress, "first"), "write first");
    auto second = watch(contractStore.write(platform::tokenStringKey, serviceAddress, "second"), "write second");
    auto readSecond = watch(contractStore.read(platform::tokenStringKey, serviceAddress), "read");
    auto removed = watch(contractStore.remove(platform::tokenStringKey), "remove");
    auto readNothing = watch(contractStore.read(platform::tokenStringKey, serviceAddress), "read again");

    EXPECT_EQ(awaitOnMessageThread(readSecond), "second");
    EXPECT_EQ(awaitOnMessageThread(readNothing), std::nullopt);
    EXPECT_FALSE(first.hasFailed() || second.hasFailed() || removed.hasFailed());
    // Waits for all five callbacks, not just for the tasks. If one never comes, the comparison
    // below fails.
    kelvanto::testing::pumpMessagesUntil([&] { return finished.size() == 5; });
    EXPECT_EQ(finished, (std::vector<std::string>{"write first", "write second", "read", "remove", "read again"}));
}

// A test added above must be listed here as well, or GoogleTest reports it as unregistered.
REGISTER_TYPED_TEST_SUITE_P(SecureStoreContract, WritesReadBackForTheirAddressAndTheLastWriteWins,
                            ASecretBelongsToTheAddressItWasStoredFor, RemovingForgetsOneKeyAndRemovingNothingSucceeds,
                            OperationsTakeEffectInCallOrderWithoutWaiting);

}  // namespace kelvanto::testing_support
