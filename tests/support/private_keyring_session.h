/*
 * Starts two daemons as child processes and points this process's session bus address at them. The
 * first call to failure() runs launch(), which starts the bus, reads its address, starts the
 * keyring daemon with that address and waits until the secrets name is owned on the bus. A step
 * that cannot go on returns its reason as text, and an empty text means success. Both process ids
 * live in one static object whose destructor stops the children. Call failure() before GLib opens
 * its shared session bus, because GLib reads the address when it first connects.
 */
#pragma once
// A D-Bus session bus and a gnome-keyring-daemon on it, private to the test program: started once,
// on first use, in a temporary folder, and stopped when the program ends. From then on the
// program's Secret Service is that keyring (the user's keyring is never touched). Tests that need a
// keyring skip, with the reason, when the daemons cannot be started.

#include "support/temporary_folder.h"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX defines this variable but leaves its declaration to the program.
extern char** environ;

namespace kelvanto::testing_support {

// Goes to the keyring daemon through its standard input, and unlocks only the keyring kept in the
// temporary folder.
inline constexpr const char* keyringPassword = "kelvanto-test-keyring";

// A D-Bus session bus and a gnome-keyring-daemon on it, started once for the program and stopped
// when it ends.
class PrivateKeyringSession {
public:
    // Empty when the session runs, else why it does not.
    static const std::string& failure()
    {
        // The static initialiser runs launch() once, even with several threads calling. A failed
        // launch is not tried again: later calls get the same reason.
        static const std::string reason = session().launch();
        return reason;
    }
    // Starts nothing by itself, so it is -1 until failure() has run and got as far as the keyring
    // daemon.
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
        // The keyring goes first, while its bus still runs. SIGCONT comes before SIGTERM because a
        // suspended process would not act on SIGTERM until continued, and waitpid would then block
        // for good.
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

    // Returning early leaves a daemon that already started in bus_ or keyring_, where the
    // destructor finds it.
    std::string launch()
    {
        for (const char* program : {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon"})
            if (::access(program, X_OK) != 0)
                return std::string(program) + " is not installed";

        // The bus prints its address on the pipe we give it as standard output.
        int addressPipe[2];
        // Close-on-exec keeps the pipe's own descriptors out of the children. The copy that
        // spawn() makes with dup2 does not carry the flag, so the child keeps just that one.
        if (::pipe2(addressPipe, O_CLOEXEC) != 0)
            return "no pipe for the bus address";
        // With --nofork the process started here stays the daemon itself, so the id in bus_ is the
        // one to signal and wait for.
        bus_ = spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, environmentStrings(),
                     -1, addressPipe[1]);
        ::close(addressPipe[1]);
        if (bus_ <= 0) {
            ::close(addressPipe[0]);
            return "dbus-daemon could not be started";
        }
        // Our copy of the write end is closed by now, so a bus that dies early gives end of file
        // at once instead of using up the ten seconds.
        std::string address = readLine(addressPipe[0], 10000);
        ::close(addressPipe[0]);
        if (address.empty())
            return "dbus-daemon printed no address";

        const auto data = folder_.path() / "data";
        const auto runtimeDirectory = folder_.path() / "run";
        const auto home = folder_.path() / "home";
        for (const auto& directory : {data, runtimeDirectory, home})
            std::filesystem::create_directories(directory);
        // The XDG rules ask for a runtime directory that only its owner can enter (mode 0700).
        std::filesystem::permissions(runtimeDirectory, std::filesystem::perms::owner_all);

        // This is the daemon's whole environment; nothing is inherited, so its data, runtime and
        // home folders all lie in the temporary folder.
        std::vector<std::string> environment = {"DBUS_SESSION_BUS_ADDRESS=" + address, "XDG_DATA_HOME=" + data.string(),
                                                "XDG_RUNTIME_DIR=" + runtimeDirectory.string(), "HOME=" + home.string(),
                                                "PATH=/usr/bin:/bin"};
        int passwordPipe[2];
        if (::pipe2(passwordPipe, O_CLOEXEC) != 0)
            return "no pipe for the keyring password";
        // --unlock reads the password from standard input up to end of file, which comes when the
        // write end is closed below. --foreground keeps the process id valid, as --nofork does for
        // the bus.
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

    // A negative `input` or `output` connects that stream to /dev/null, and standard error goes
    // there in either case. Returns -1 when the process could not be started.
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

        // posix_spawn takes null-terminated arrays of non-const pointers. These point into the
        // caller's strings, which outlive the call.
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);

        pid_t process = 0;
        // posix_spawn does no PATH search, so argv[0] must be a full path. It returns an error
        // number, with 0 for success.
        const int result = posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return result == 0 ? process : -1;
    }

    // Returns the text before the first newline. A timeout or an end of file gives an empty
    // string, even if part of a line had arrived.
    static std::string readLine(int descriptor, int timeoutMs)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            // Waiting in slices of 100 ms lets the loop check the deadline again when nothing
            // comes.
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

    // Asks over a connection of its own, so GLib's shared one is not opened here. NameHasOwner
    // only looks the name up and does not start a service.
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
        // With quick replies this gives up after about 10 s (100 pauses of 100 ms). If each call
        // also ran into its 1000 ms timeout it would take about 110 s.
        for (int attempt = 0; attempt < 100 && !owned; ++attempt) {
            GVariant* reply =
                g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                            G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
            if (reply != nullptr) {
                // The "b" format writes a gboolean, which is an int, so a C++ bool must not be
                // passed here.
                gboolean hasOwner = FALSE;
                g_variant_get(reply, "(b)", &hasOwner);
                g_variant_unref(reply);
                owned = hasOwner;
            }
            // GLib needs the error pointer to be null again before the next call.
            g_clear_error(&error);
            if (!owned)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        g_object_unref(bus);
        return owned;
    }

    // Destroyed after the destructor's body, so the folder outlasts both daemons.
    testing_support::TemporaryFolder folder_;
    pid_t bus_ = -1;
    pid_t keyring_ = -1;
};

// Empty when a private keyring runs for this program, else why none could be started.
inline std::string privateKeyringUnavailableReason()
{
    // The first call starts the daemons, so a test asks this before it uses the keyring.
    const std::string& failure = PrivateKeyringSession::failure();
    return failure.empty() ? failure : "no Secret Service could be started for this test: " + failure;
}

}  // namespace kelvanto::testing_support
