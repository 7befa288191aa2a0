// The secure store contract against the in-memory store, and the desktop store when no Secret
// Service answers: it keeps secrets in memory, says so once, and never logs a secret.
#include "capturing_logger.h"
#include "support/temporary_folder.h"
#include "secure_store_contract.h"
#include "services/platform/libsecret_secure_store.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kelvanto;
using testing_support::awaitOnMessageThread;

namespace {

struct MemoryStoreHarness {
    static std::string unavailableReason() { return {}; }
    static std::unique_ptr<platform::SecureStore> make() { return std::make_unique<platform::MemorySecureStore>(); }
    static void checkStillSecure(platform::SecureStore&) {}
};

// The desktop store without a session bus keeps its secrets in the same memory store.
struct DesktopStoreWithoutBusHarness {
    static std::string unavailableReason() { return {}; }
    static std::unique_ptr<platform::SecureStore> make()
    {
        return std::make_unique<platform::LibsecretSecureStore>(runtime::Milliseconds(10000), std::nullopt, false);
    }
    static void checkStillSecure(platform::SecureStore&) {}
};

}  // namespace

namespace kelvanto::testing_support {
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, SecureStoreContract, MemoryStoreHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(DesktopWithoutBus, SecureStoreContract, DesktopStoreWithoutBusHarness);
}  // namespace kelvanto::testing_support

namespace {

TEST(SecretServiceAbsentTest, SecretsStayInMemoryForTheRunAndAreNeverLogged)
{
    // A session bus address where nothing listens: the Secret Service cannot answer. This program
    // never talks to a real session bus, so the user's keyring is not touched.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kelvanto-test-bus", 1);
    testing_support::CapturingLogger log;
    const std::string secret = "access-token-that-must-not-leak";

    platform::LibsecretSecureStore store;
    awaitOnMessageThread(store.write(platform::tokenStringKey, "https://api.example", secret));
    EXPECT_TRUE(store.fellBackToMemory());
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey, "https://api.example")), secret);
    awaitOnMessageThread(store.remove(platform::tokenStringKey));
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey, "https://api.example")), std::nullopt);

    EXPECT_TRUE(log.anyLineContains("kept in memory only")) << "the fallback is reported";
    EXPECT_FALSE(log.anyLineContains(secret)) << "a secret must never reach the log";
}

// Without a session bus the store never asks libsecret, which would launch a bus and a keyring
// daemon that outlive the app; it keeps secrets in memory from the start and says so.
TEST(SecretServiceAbsentTest, NoSessionBusMeansMemoryFromTheStartWithoutAsking)
{
    struct Case {
        const char* busAddress;  // null: unset
        bool busSocketInRuntimeFolder;
        bool expectBus;
    };
    const Case cases[] = {{nullptr, false, false},
                          {"", false, false},
                          {"disabled:", true, false},
                          {nullptr, true, true},
                          {"unix:path=/nonexistent/bus", false, true}};
    const auto runtimeFolder = juce::File::createTempFile("runtime");
    ASSERT_TRUE(runtimeFolder.createDirectory().wasOk());
    const std::string savedAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder.getFullPathName().toRawUTF8(), 1);
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string("address ") + (row.busAddress ? row.busAddress : "(unset)") +
                     (row.busSocketInRuntimeFolder ? ", socket" : ""));
        if (row.busAddress)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", row.busAddress, 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        const auto socketPath = runtimeFolder.getChildFile("bus").getFullPathName();
        int socketFd = -1;
        if (row.busSocketInRuntimeFolder) {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socketPath.toRawUTF8(), sizeof address.sun_path - 1);
            ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        EXPECT_EQ(platform::LibsecretSecureStore::sessionBusAvailable(), row.expectBus);
        ::close(socketFd);
        ::unlink(socketPath.toRawUTF8());
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), 1);

    testing_support::CapturingLogger log;
    platform::LibsecretSecureStore store(runtime::Milliseconds(10000), std::nullopt, false);
    EXPECT_TRUE(store.fellBackToMemory()) << "before any call";
    EXPECT_TRUE(log.anyLineContains("there is no session bus"));
    awaitOnMessageThread(store.write(platform::tokenStringKey, "https://api.example", "token"));
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey, "https://api.example")), "token");
    runtimeFolder.deleteRecursively();
}

// A removal that reached no Secret Service is recorded in the configuration folder; that record is
// private like every other file there, whatever the umask and whatever mode an older copy had.
TEST(SecretServiceAbsentTest, TheRecordOfVoidCredentialsIsPrivate)
{
    testing_support::TemporaryFolder folder;
    const auto voidKeysFile = folder.path() / "void-credentials";
    {
        std::ofstream older(voidKeysFile);
        older << "older-key\n";
    }
    std::filesystem::permissions(voidKeysFile, std::filesystem::perms(0644));
    const mode_t savedMask = ::umask(022);

    platform::LibsecretSecureStore store(runtime::Milliseconds(10000), voidKeysFile, false);
    awaitOnMessageThread(store.write(platform::tokenStringKey, "https://api.example", "token-set"));
    awaitOnMessageThread(store.remove(platform::tokenStringKey));
    ::umask(savedMask);

    struct stat status {};
    ASSERT_EQ(::stat(voidKeysFile.c_str(), &status), 0) << "the failed removal is recorded";
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::ifstream in(voidKeysFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("token-set"), std::string::npos) << "the record names keys, never secrets";
    EXPECT_NE(text.find(platform::tokenStringKey), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left beside it";
}

}  // namespace
