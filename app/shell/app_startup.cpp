#include "shell/app_startup.h"

#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "services/api/sign_in_check.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/user_database_service.h"
#include "services/kelvanto_interop.h"
#include "services/platform/preference_store.h"
#include "shell/package_info.h"

#include "runtime/Log.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

std::optional<platform::AppVersion>& packageInfo()
{
    static std::optional<platform::AppVersion> info;
    return info;
}

namespace {

runtime::Task<void> waitForHostSetUp(const StartupOptions& options)
{
    if (!options.hostIsSetUp)
        co_return;
    auto waited = runtime::Milliseconds{0};
    while (!options.hostIsSetUp()) {
        if (waited >= options.hostSetUpWait) {
            juce::Logger::writeToLog("the host did not finish its set-up in time; starting without waiting for it");
            co_return;
        }
        co_await runtime::delay(options.hostSetUpPoll);
        waited += options.hostSetUpPoll;
    }
}

// Completes at the holder's first change or when the wait is over; true for a change. A holder
// that has changed already needs no wait.
runtime::Task<bool> firstChangeOf(SensorsModel& sensors, runtime::Milliseconds longest, bool changedAlready)
{
    if (changedAlready)
        co_return true;
    runtime::Completer<bool> changed;
    auto listening = sensors.addListener([changed] { changed.complete(true); });
    auto deadline = runtime::taskScheduler().postAfter(longest, [changed] { changed.complete(false); });
    const bool arrived = co_await changed.task();
    deadline.cancel();
    co_return arrived;
}

}  // namespace

StartupOptions StartupOptions::forProgram()
{
    StartupOptions options;
    options.openHost = [] { return interop::loadJuceLibrary(); };
    // The host answers 1 here only once its set-up has finished.
    options.hostIsSetUp = [] { return interop::bluetoothPermissionsGranted(); };
    return options;
}

runtime::Task<StartupResult> startApp(platform::PreferenceStore& preferences, StartupOptions options)
{
    analytics::AnalyticsController::instance();

    if (options.openHost && options.openHost())
        co_await waitForHostSetUp(options);
    else if (options.openHost)
        juce::Logger::writeToLog("unable to load juce library");

    co_await DatabaseHandler::setupDatabase();

    StartupResult result;
    result.setAsideDatabase = DatabaseHandler::setAsideAtStart();
    try {
        result.packageInfo = options.readVersion();
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the version could not be read: ") + error.what());
    }
    packageInfo() = result.packageInfo;

    auto& holders = result.holders;
    holders.drumKitModel = co_await DrumKitModel::create();
    holders.userModel = co_await UserModel::create();
    try {
        co_await checkSignInAtStart(*holders.userModel, *holders.drumKitModel);
    } catch (const std::exception& error) {
        // Logged; the app starts with what the holders hold.
        log::warning(juce::String("start-up: the sign-out of a sign-in that was not whole failed: ") + error.what());
    }
    holders.notesModel = std::make_shared<NotesModel>();
    holders.electronicDrumKitModel = std::make_shared<ElectronicDrumKitModel>();
    holders.sensorsModel = std::make_shared<SensorsModel>();
    // A device list that came before the holder existed reaches it as it is published, and is
    // then the first device report.
    bool reportedAtPublish = false;
    {
        const auto listening = holders.sensorsModel->addListener([&reportedAtPublish] { reportedAtPublish = true; });
        publishHolders(holders);
    }
    try {
        // A sign-in that the web service no longer accepts resets the account as signing out does.
        ApiClient::instance().setSignOutReset([user = holders.userModel, drumKits = holders.drumKitModel] {
            return UserDatabaseService::clearUserState(*user, *drumKits);
        });

        if (preferences.getBool(SensorsModel::didConnectToDevicesKey).value_or(false)) {
            auto firstReport = firstChangeOf(*holders.sensorsModel, options.firstDeviceReportWait, reportedAtPublish);
            interop::requestSensors();
            interop::stopRequestingDevices();
            interop::requestSensors();
            result.deviceReportArrived = co_await firstReport;
            if (!result.deviceReportArrived)
                juce::Logger::writeToLog("no device report came in time; starting without one");
        }

        interop::loadInstruments(co_await LibraryDatabaseService::getSelectedLibrarySounds(false));
        interop::setupDrumKit(co_await DrumKitDatabaseService::getSelectedDrumKit(false));
        interop::setReverbDryWet(co_await DrumKitDatabaseService::getReverbWetDryValue());

        publishHolders(holders);
        co_return result;
    } catch (...) {
        // The holders end with this start-up: host messages must no longer reach them.
        publishHolders({});
        throw;
    }
}

}  // namespace kelvanto
