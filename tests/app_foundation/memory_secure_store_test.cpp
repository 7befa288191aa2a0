// The secure store contract against the in-memory store, and the desktop store when no Secret
// Service answers: it keeps secrets in memory, says so once, and never logs a secret.
#include "capturing_logger.h"
#include "secure_store_contract.h"
#include "services/platform/libsecret_secure_store.h"

#include <cstdlib>

using namespace kelvanto;
using testing_support::awaitOnMessageThread;

namespace {

struct MemoryStoreHarness {
    static std::string unavailableReason() { return {}; }
    static std::unique_ptr<platform::SecureStore> make() { return std::make_unique<platform::MemorySecureStore>(); }
    static void checkStillSecure(platform::SecureStore&) {}
};

}  // namespace

namespace kelvanto::testing_support {
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, SecureStoreContract, MemoryStoreHarness);
}

namespace {

TEST(SecretServiceAbsentTest, SecretsStayInMemoryForTheRunAndAreNeverLogged)
{
    // A session bus address where nothing listens: the Secret Service cannot answer. This program
    // never talks to a real session bus, so the user's keyring is not touched.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kelvanto-test-bus", 1);
    testing_support::CapturingLogger log;
    const std::string secret = "access-token-that-must-not-leak";

    platform::LibsecretSecureStore store;
    awaitOnMessageThread(store.write(platform::tokenStringKey, secret));
    EXPECT_TRUE(store.usesMemoryOnly());
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey)), secret);
    awaitOnMessageThread(store.remove(platform::tokenStringKey));
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey)), std::nullopt);

    EXPECT_TRUE(log.anyLineContains("kept in memory only")) << "the fallback is reported";
    EXPECT_FALSE(log.anyLineContains(secret)) << "a secret must never reach the log";
}

}  // namespace
