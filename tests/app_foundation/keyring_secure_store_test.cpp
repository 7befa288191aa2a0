// The secure store contract against a real Secret Service: a private D-Bus session with its own
// gnome-keyring-daemon, started by this test in a temporary folder (the user's keyring is never
// touched). When the daemons cannot be started, the tests are skipped with the reason.
#include "capturing_logger.h"
#include "secure_store_contract.h"
#include "services/platform/libsecret_secure_store.h"
#include "support/private_keyring_session.h"
#include "support/stored_without_address.h"
#include "support/temporary_folder.h"

#include <chrono>
#include <csignal>

using namespace kelvanto;
using testing_support::awaitOnMessageThread;
using testing_support::PrivateKeyringSession;
using testing_support::serviceAddress;

namespace {

std::string unavailableReason()
{
    return testing_support::privateKeyringUnavailableReason();
}

#define SKIP_WITHOUT_KEYRING()                                                                                                   \
    if (const std::string reason = unavailableReason(); !reason.empty())                                                         \
    GTEST_SKIP() << reason

struct KeyringStoreHarness {
    static std::string unavailableReason() { return ::unavailableReason(); }
    static std::unique_ptr<platform::SecureStore> make() { return std::make_unique<platform::LibsecretSecureStore>(); }
    static void checkStillSecure(platform::SecureStore& store)
    {
        EXPECT_FALSE(static_cast<platform::LibsecretSecureStore&>(store).fellBackToMemory())
            << "the store fell back to memory, so the keyring was not exercised";
    }
};

}  // namespace

namespace kelvanto::testing_support {
INSTANTIATE_TYPED_TEST_SUITE_P(Keyring, SecureStoreContract, KeyringStoreHarness);
}

namespace {

TEST(KeyringTest, SecretsAreKeptByTheSecretServiceNotByTheStoreObject)
{
    SKIP_WITHOUT_KEYRING();
    {
        platform::LibsecretSecureStore writer;
        awaitOnMessageThread(writer.write(platform::tokenStringKey, serviceAddress, "persisted-token"));
        ASSERT_FALSE(writer.fellBackToMemory());
    }
    platform::LibsecretSecureStore reader;
    EXPECT_EQ(awaitOnMessageThread(reader.read(platform::tokenStringKey, serviceAddress)), "persisted-token");
    awaitOnMessageThread(reader.remove(platform::tokenStringKey));
    EXPECT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore().read(platform::tokenStringKey, serviceAddress)),
              std::nullopt);
}

// A sign-out whose removal the Secret Service does not answer: the keyring keeps the token set,
// but the next start is signed out all the same and removes it before anything reads it.
TEST(KeyringTest, RemovalTheSecretServiceDoesNotAnswerLeavesTheNextStartSignedOut)
{
    SKIP_WITHOUT_KEYRING();
    testing_support::TemporaryFolder folder;
    const auto voidKeysFile = folder.path() / "void-credentials";
    testing_support::CapturingLogger log;
    const std::string token = "token-set-of-the-account-that-signed-out";
    {
        platform::LibsecretSecureStore thisRun(std::chrono::milliseconds(300), voidKeysFile);
        awaitOnMessageThread(thisRun.write(platform::tokenStringKey, serviceAddress, token));
        ASSERT_FALSE(thisRun.fellBackToMemory());
        ::kill(PrivateKeyringSession::keyringProcess(), SIGSTOP);
        awaitOnMessageThread(thisRun.remove(platform::tokenStringKey));
        ::kill(PrivateKeyringSession::keyringProcess(), SIGCONT);
        EXPECT_EQ(awaitOnMessageThread(thisRun.read(platform::tokenStringKey, serviceAddress)), std::nullopt)
            << "signed out for the rest of the run";
        EXPECT_TRUE(std::filesystem::exists(voidKeysFile));
    }
    ASSERT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore().read(platform::tokenStringKey, serviceAddress)), token)
        << "the Secret Service kept the token set, so a store that forgot the failure would sign the next start in";

    platform::LibsecretSecureStore nextStart(std::chrono::milliseconds(5000), voidKeysFile);
    EXPECT_EQ(awaitOnMessageThread(nextStart.read(platform::tokenStringKey, serviceAddress)), std::nullopt);
    EXPECT_FALSE(nextStart.fellBackToMemory());
    EXPECT_FALSE(std::filesystem::exists(voidKeysFile)) << "nothing is void once the removal went through";
    EXPECT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore().read(platform::tokenStringKey, serviceAddress)), std::nullopt)
        << "the token set is gone from the keyring";

    // A later sign-in is kept as usual.
    awaitOnMessageThread(nextStart.write(platform::tokenStringKey, serviceAddress, "a-new-sign-in"));
    EXPECT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore(std::chrono::milliseconds(5000), voidKeysFile)
                                       .read(platform::tokenStringKey, serviceAddress)),
              "a-new-sign-in");
    awaitOnMessageThread(nextStart.remove(platform::tokenStringKey));
    EXPECT_FALSE(log.anyLineContains(token));
}

// An item that an older version stored (the key, no address) belongs to no web service: it is read
// for none, though the key holds it, and a sign-out removes it with the rest.
TEST(KeyringTest, AnItemStoredWithoutAnAddressIsReadForNoneAndRemovedWithTheKey)
{
    SKIP_WITHOUT_KEYRING();
    ASSERT_TRUE(testing_support::storeWithoutAddress(platform::tokenStringKey, "token-of-an-older-version"));
    platform::LibsecretSecureStore store;
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey, serviceAddress)), std::nullopt);
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey, "")), std::nullopt);
    EXPECT_TRUE(awaitOnMessageThread(store.holdsAny(platform::tokenStringKey)));
    EXPECT_FALSE(store.fellBackToMemory());

    awaitOnMessageThread(store.remove(platform::tokenStringKey));
    EXPECT_FALSE(awaitOnMessageThread(platform::LibsecretSecureStore().holdsAny(platform::tokenStringKey)));
}

// Runs last: it freezes the keyring daemon so that the Secret Service stops answering.
TEST(KeyringTest, ZServiceThatStopsAnsweringFallsBackToMemoryAfterTheTimeOut)
{
    SKIP_WITHOUT_KEYRING();
    testing_support::CapturingLogger log;
    const std::string secret = "token-written-while-the-keyring-hangs";
    ::kill(PrivateKeyringSession::keyringProcess(), SIGSTOP);
    platform::LibsecretSecureStore store(std::chrono::milliseconds(300));
    awaitOnMessageThread(store.write(platform::tokenStringKey, serviceAddress, secret));
    ::kill(PrivateKeyringSession::keyringProcess(), SIGCONT);

    EXPECT_TRUE(store.fellBackToMemory());
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey, serviceAddress)), secret);
    EXPECT_TRUE(log.anyLineContains("no answer within 300 ms")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_FALSE(log.anyLineContains(secret));
}

}  // namespace
