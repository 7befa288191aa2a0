// The secure store contract against a real Secret Service: a private D-Bus session with its own
// gnome-keyring-daemon, started by this test in a temporary folder (the user's keyring is never
// touched). When the daemons cannot be started, the tests are skipped with the reason.
#include "capturing_logger.h"
#include "secure_store_contract.h"
#include "services/platform/libsecret_secure_store.h"
#include "temporary_folder.h"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace kelvanto;
using testing_support::awaitOnMessageThread;

namespace {

constexpr const char* keyringPassword = "kelvanto-test-keyring";

// A D-Bus session bus and a gnome-keyring-daemon on it, started once for the program and stopped
// when it ends.
class PrivateKeyringSession {
public:
    // Empty when the session runs, else why it does not.
    static const std::string& failure()
    {
        static const std::string reason = session().launch();
        return reason;
    }
    static pid_t keyringProcess() { return session().keyring_; }

    ~PrivateKeyringSession()
    {
        if (bus_ > 0 && failure().empty()) {
            // GLib ends a process whose session bus goes away; this one is going away on purpose.
            if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
                g_dbus_connection_set_exit_on_close(connection, FALSE);
                g_object_unref(connection);
            }
        }
        for (pid_t process : {keyring_, bus_}) {
            if (process <= 0)
                continue;
            ::kill(process, SIGCONT);
            ::kill(process, SIGTERM);
            int status = 0;
            ::waitpid(process, &status, 0);
        }
    }

private:
    PrivateKeyringSession() = default;

    static PrivateKeyringSession& session()
    {
        static PrivateKeyringSession instance;
        return instance;
    }

    std::string launch()
    {
        for (const char* program : {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon"})
            if (::access(program, X_OK) != 0)
                return std::string(program) + " is not installed";

        // The bus prints its address on the pipe we give it as standard output.
        int addressPipe[2];
        if (::pipe2(addressPipe, O_CLOEXEC) != 0)
            return "no pipe for the bus address";
        bus_ = spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, environmentStrings(),
                     -1, addressPipe[1]);
        ::close(addressPipe[1]);
        if (bus_ <= 0) {
            ::close(addressPipe[0]);
            return "dbus-daemon could not be started";
        }
        std::string address = readLine(addressPipe[0], 10000);
        ::close(addressPipe[0]);
        if (address.empty())
            return "dbus-daemon printed no address";

        const auto data = folder_.path() / "data";
        const auto runtimeDirectory = folder_.path() / "run";
        const auto home = folder_.path() / "home";
        for (const auto& directory : {data, runtimeDirectory, home})
            std::filesystem::create_directories(directory);
        std::filesystem::permissions(runtimeDirectory, std::filesystem::perms::owner_all);

        std::vector<std::string> environment = {"DBUS_SESSION_BUS_ADDRESS=" + address, "XDG_DATA_HOME=" + data.string(),
                                                "XDG_RUNTIME_DIR=" + runtimeDirectory.string(), "HOME=" + home.string(),
                                                "PATH=/usr/bin:/bin"};
        int passwordPipe[2];
        if (::pipe2(passwordPipe, O_CLOEXEC) != 0)
            return "no pipe for the keyring password";
        keyring_ = spawn({"/usr/bin/gnome-keyring-daemon", "--unlock", "--components=secrets", "--foreground"}, environment,
                         passwordPipe[0], -1);
        ::close(passwordPipe[0]);
        [[maybe_unused]] const auto written = ::write(passwordPipe[1], keyringPassword, std::strlen(keyringPassword));
        ::close(passwordPipe[1]);
        if (keyring_ <= 0)
            return "gnome-keyring-daemon could not be started";

        // From here on this process's Secret Service is the private one.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        if (!waitForSecretService(address))
            return "gnome-keyring-daemon did not take the Secret Service name on the private bus";
        return {};
    }

    static std::vector<std::string> environmentStrings()
    {
        std::vector<std::string> result;
        for (char** entry = environ; *entry != nullptr; ++entry)
            result.emplace_back(*entry);
        return result;
    }

    static pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int input,
                       int output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&actions, input, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (output >= 0)
            posix_spawn_file_actions_adddup2(&actions, output, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);

        pid_t process = 0;
        const int result = posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return result == 0 ? process : -1;
    }

    static std::string readLine(int descriptor, int timeoutMs)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{descriptor, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0)
                continue;
            char c = 0;
            if (::read(descriptor, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
    }

    static bool waitForSecretService(const std::string& address)
    {
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (bus == nullptr) {
            g_clear_error(&error);
            return false;
        }
        bool owned = false;
        for (int attempt = 0; attempt < 100 && !owned; ++attempt) {
            GVariant* reply =
                g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                            G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
            if (reply != nullptr) {
                gboolean hasOwner = FALSE;
                g_variant_get(reply, "(b)", &hasOwner);
                g_variant_unref(reply);
                owned = hasOwner;
            }
            g_clear_error(&error);
            if (!owned)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        g_object_unref(bus);
        return owned;
    }

    testing_support::TemporaryFolder folder_;
    pid_t bus_ = -1;
    pid_t keyring_ = -1;
};

std::string unavailableReason()
{
    const std::string& failure = PrivateKeyringSession::failure();
    return failure.empty() ? failure : "no Secret Service could be started for this test: " + failure;
}

#define SKIP_WITHOUT_KEYRING()                                                                                                   \
    if (const std::string reason = unavailableReason(); !reason.empty())                                                         \
    GTEST_SKIP() << reason

struct KeyringStoreHarness {
    static std::string unavailableReason() { return ::unavailableReason(); }
    static std::unique_ptr<platform::SecureStore> make() { return std::make_unique<platform::LibsecretSecureStore>(); }
    static void checkStillSecure(platform::SecureStore& store)
    {
        EXPECT_FALSE(static_cast<platform::LibsecretSecureStore&>(store).usesMemoryOnly())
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
        awaitOnMessageThread(writer.write(platform::tokenStringKey, "persisted-token"));
        ASSERT_FALSE(writer.usesMemoryOnly());
    }
    platform::LibsecretSecureStore reader;
    EXPECT_EQ(awaitOnMessageThread(reader.read(platform::tokenStringKey)), "persisted-token");
    awaitOnMessageThread(reader.remove(platform::tokenStringKey));
    EXPECT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore().read(platform::tokenStringKey)), std::nullopt);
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
        awaitOnMessageThread(thisRun.write(platform::tokenStringKey, token));
        ASSERT_FALSE(thisRun.usesMemoryOnly());
        ::kill(PrivateKeyringSession::keyringProcess(), SIGSTOP);
        awaitOnMessageThread(thisRun.remove(platform::tokenStringKey));
        ::kill(PrivateKeyringSession::keyringProcess(), SIGCONT);
        EXPECT_EQ(awaitOnMessageThread(thisRun.read(platform::tokenStringKey)), std::nullopt)
            << "signed out for the rest of the run";
        EXPECT_TRUE(std::filesystem::exists(voidKeysFile));
    }
    ASSERT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore().read(platform::tokenStringKey)), token)
        << "the Secret Service kept the token set, so a store that forgot the failure would sign the next start in";

    platform::LibsecretSecureStore nextStart(std::chrono::milliseconds(5000), voidKeysFile);
    EXPECT_EQ(awaitOnMessageThread(nextStart.read(platform::tokenStringKey)), std::nullopt);
    EXPECT_FALSE(nextStart.usesMemoryOnly());
    EXPECT_FALSE(std::filesystem::exists(voidKeysFile)) << "nothing is void once the removal went through";
    EXPECT_EQ(awaitOnMessageThread(platform::LibsecretSecureStore().read(platform::tokenStringKey)), std::nullopt)
        << "the token set is gone from the keyring";

    // A later sign-in is kept as usual.
    awaitOnMessageThread(nextStart.write(platform::tokenStringKey, "a-new-sign-in"));
    EXPECT_EQ(awaitOnMessageThread(
                  platform::LibsecretSecureStore(std::chrono::milliseconds(5000), voidKeysFile).read(platform::tokenStringKey)),
              "a-new-sign-in");
    awaitOnMessageThread(nextStart.remove(platform::tokenStringKey));
    EXPECT_FALSE(log.anyLineContains(token));
}

// Runs last: it freezes the keyring daemon so that the Secret Service stops answering.
TEST(KeyringTest, ZServiceThatStopsAnsweringFallsBackToMemoryAfterTheTimeOut)
{
    SKIP_WITHOUT_KEYRING();
    testing_support::CapturingLogger log;
    const std::string secret = "token-written-while-the-keyring-hangs";
    ::kill(PrivateKeyringSession::keyringProcess(), SIGSTOP);
    platform::LibsecretSecureStore store(std::chrono::milliseconds(300));
    awaitOnMessageThread(store.write(platform::tokenStringKey, secret));
    ::kill(PrivateKeyringSession::keyringProcess(), SIGCONT);

    EXPECT_TRUE(store.usesMemoryOnly());
    EXPECT_EQ(awaitOnMessageThread(store.read(platform::tokenStringKey)), secret);
    EXPECT_TRUE(log.anyLineContains("no answer within 300 ms")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_FALSE(log.anyLineContains(secret));
}

}  // namespace
