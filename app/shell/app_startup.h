#pragma once
// The app's start-up: one awaited sequence on the message thread that prepares what every screen
// takes for granted: the host's messaging set-up, the local database, the version, the app-wide
// holders built from the database (signed out when the stored sign-in and the local account do not
// make one sign-in), and the selected drum kit loaded into the host. The caller
// then registers the holders at the root and shows it.
//
// Unlike a fixed pause after opening the host, start-up waits until the host has finished its
// messaging set-up (the host ignores commands before that) and bounds every wait for the host, so a
// silent host never leaves the window blank. One sensors holder is built and published at once, so
// no device report is lost whatever "didConnectToDevices" says, and that same holder is registered.

#include "runtime/Task.h"
#include "services/database/database_handler.h"
#include "services/platform/app_version.h"
#include "shell/app_holders.h"

#include <functional>
#include <optional>

namespace kelvanto {

namespace platform {
class PreferenceStore;
}

struct StartupOptions {
    // The version read; a failure is logged and start-up goes on without one.
    std::function<platform::AppVersion()> readVersion = platform::appVersion;
    // Opens the host; false when it cannot be opened (then no host command does anything).
    std::function<bool()> openHost;
    // Whether the host has finished its messaging set-up.
    std::function<bool()> hostIsSetUp;
    runtime::Milliseconds hostSetUpWait{2000};
    runtime::Milliseconds hostSetUpPoll{10};
    // The longest wait for the first device report when devices were connected before.
    runtime::Milliseconds firstDeviceReportWait{3000};

    // The program's host: the real bindings.
    static StartupOptions forProgram();
};

struct StartupResult {
    AppHolders holders;
    std::optional<platform::AppVersion> packageInfo;
    // Whether the first device report came before the wait ended (true when none was awaited).
    bool deviceReportArrived = true;
    // The local data file that could not be used and was set aside for a new one, if any.
    std::optional<SetAsideDatabase> setAsideDatabase;
};

// Runs the sequence; fails with the error of the first failing step other than the version read.
// The database must have been configured (DatabaseHandler::configure) or platform services
// installed. `preferences` is the opened preference store.
runtime::Task<StartupResult> startApp(platform::PreferenceStore& preferences, StartupOptions options);

}  // namespace kelvanto
