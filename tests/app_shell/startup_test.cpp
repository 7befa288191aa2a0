// Start-up on a real database file and preference file, with the host's exports recorded: the
// order of the host calls, the device report that arrives while start-up waits, before the
// holders are registered or before the sensors holder exists, the bounded wait, a failed version
// read, a database that cannot be opened (also as the window shows it) and a failure after the
// holders were handed to the host messages.
#include "app_foundation/capturing_logger.h"
#include "database/database_test_support.h"
#include "support/fake_host_exports.h"

#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/app/app_session.h"
#include "screens/app/kelvanto_app.h"
#include "screens/app/startup_error_page.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "services/platform/libsecret_secure_store.h"
#include "services/platform/platform_services.h"
#include "services/platform/preference_store.h"
#include "services/api/api_client.h"
#include "shell/app_startup.h"
#include "shell/package_info.h"

#include <dlfcn.h>

#include <cstdlib>

using namespace kelvanto;
using namespace std::chrono_literals;
using runtime::PortValue;

namespace {

void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

const std::string oneSensor =
    R"({"0":{"name":"ZQ1 Left","uuid":"AA:BB","battery":80,"placement":false,"firmware":"1.0","hardware":"2"}})";

// The host calls that start-up itself makes, in order.
std::vector<std::string> startupCalls()
{
    std::vector<std::string> names;
    for (const auto& call : fake_host::calls())
        if (call.name == "requestSensors" || call.name == "stopRequestingDevices" || call.name == "loadInstruments" ||
            call.name == "setupDrumKit" || call.name == "setReverbDryWet")
            names.push_back(call.name);
    return names;
}

void deliver(runtime::PortMessage message)
{
    handleNativeMessage(message);
}

class Startup : public kelvanto::testing::DatabaseFolderTest {
protected:
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    std::unique_ptr<platform::PreferenceStore> preferences;
    platform::MemorySecureStore secureStore;
    platform::FakeConnectivityMonitor connectivity;
    std::unique_ptr<platform::PlatformServices> services;
    std::unique_ptr<platform::ScopedPlatformServices> installed;

    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        fake_host::reset();
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
        preferences =
            std::make_unique<platform::PreferenceStore>(folder.getChildFile("preferences.json").getFullPathName().toStdString());
        services = std::make_unique<platform::PlatformServices>(platform::PlatformServices{
            *preferences, secureStore, connectivity, platform::AppDirectories::under(folder.getFullPathName().toStdString())});
        installed = std::make_unique<platform::ScopedPlatformServices>(*services);
        hostMessageReferences() = {};
        packageInfo().reset();
    }

    void TearDown() override
    {
        hostMessageReferences() = {};
        installed.reset();
        services.reset();
        preferences.reset();
        DatabaseFolderTest::TearDown();
    }

    static StartupOptions options()
    {
        StartupOptions options;
        options.readVersion = [] { return platform::AppVersion{"2.3.4", "56"}; };
        return options;
    }

    runtime::Task<StartupResult> start(StartupOptions startupOptions = options())
    {
        auto task = startApp(*preferences, std::move(startupOptions));
        clock.runUntilIdle();
        return task;
    }
};

TEST_F(Startup, WithoutEarlierDevicesTheKitGoesToTheHostRightAway)
{
    auto started = start();
    ASSERT_TRUE(started.isDone());
    const auto& result = started.result();
    EXPECT_EQ(startupCalls(), (std::vector<std::string>{"loadInstruments", "setupDrumKit", "setReverbDryWet"}));
    const auto& calls = fake_host::calls();
    const auto reverb = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "setReverbDryWet"; });
    EXPECT_EQ(reverb->doubles, (std::vector<double>{0.15}));
    const auto pads = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "setupDrumKit"; });
    EXPECT_FALSE(pads->texts.at(0).empty());

    ASSERT_EQ(packageInfo()->version, "2.3.4");
    EXPECT_EQ(packageInfo()->buildNumber, "56");
    // The one sensors holder is published at once, with the other four.
    const auto& slots = hostMessageReferences();
    EXPECT_EQ(slots.sensorsModel, static_cast<SensorsModelMessages*>(result.holders.sensorsModel.get()));
    EXPECT_EQ(slots.userModel, result.holders.userModel.get());
    EXPECT_EQ(slots.drumKitModel, static_cast<DrumKitModelMessages*>(result.holders.drumKitModel.get()));
    EXPECT_EQ(slots.electronicDrumKitModel, result.holders.electronicDrumKitModel.get());
    EXPECT_EQ(slots.notesModel, static_cast<NotesModelMessages*>(result.holders.notesModel.get()));
    EXPECT_FALSE(result.holders.userModel->user().has_value());
}

TEST_F(Startup, AnExpiredSignInResetsTheAccountThroughTheStartedHolders)
{
    ScopedApiClient client(ApiClientConfig{"https://api.example"});
    auto started = start();
    ASSERT_TRUE(started.isDone());
    const auto& reset = ApiClient::instance().signOutReset();
    ASSERT_TRUE(reset) << "start-up installs the reset for an expired sign-in";

    auto stored = secureStore.write("tokenString", "https://api.example", "{}");
    clock.runUntilIdle();
    auto resetting = reset();
    clock.runUntilIdle();
    ASSERT_TRUE(resetting.isDone());
    auto token = secureStore.holdsAny("tokenString");
    clock.runUntilIdle();
    EXPECT_FALSE(token.result()) << "the token set is gone";
    EXPECT_FALSE(started.result().holders.userModel->user().has_value());
}

// A sign-in is the token set stored for the service's address and a verified local account. A start
// that finds only one half signs out on this computer (the account's rows, preferences and token
// set go, the built-in kit is loaded) and the log says why; a registration waiting for its code
// holds no sign-in yet and is left alone.
TEST_F(Startup, AStartThatFindsHalfASignInSignsOutAndSaysWhy)
{
    const std::string address = "https://api.example";
    const std::string tokenSet = R"({"refreshToken":"r","refreshTokenExpiration":"2030-01-01T00:00:00.000Z",)"
                                 R"("accessToken":"a","accessTokenExpiration":"2030-01-01T00:00:00.000Z"})";
    struct Case {
        const char* name;
        std::optional<std::string> tokenFor;  // the address the stored token set belongs to
        std::optional<int> verifiedAccount;  // the users row's verified flag; none: no row
        bool keyringUnreachable;
        bool signedIn;  // the start keeps the sign-in
        bool rowKept;
        const char* logged;  // the reason in the log, or null when nothing is logged
    };
    const Case cases[] = {
        {"both halves", address, 1, false, true, true, nullptr},
        {"neither", std::nullopt, std::nullopt, false, false, false, nullptr},
        {"an account without a token set", std::nullopt, 1, false, false, false, "has no stored sign-in"},
        {"a token set of another address", "https://other.example", 1, false, false, false, "another web service address"},
        {"an older version's token set, without an address", "", 1, false, false, false, "another web service address"},
        {"an account whose keyring cannot be reached", std::nullopt, 1, true, false, false, "the keyring could not be reached"},
        {"a token set without an account", address, std::nullopt, false, false, false, "there is no local account"},
        {"a registration waiting for its code", std::nullopt, 0, false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedApiClient client(ApiClientConfig{address});
        platform::MemorySecureStore memory;
        platform::LibsecretSecureStore withoutKeyring(runtime::Milliseconds(1000), std::nullopt, false);
        platform::SecureStore& store = c.keyringUnreachable ? static_cast<platform::SecureStore&>(withoutKeyring) : memory;
        platform::PlatformServices casePlatform{*preferences, store, connectivity, services->directories};
        const platform::ScopedPlatformServices installedHere(casePlatform);
        DatabaseHandler::closeForTesting();
        ASSERT_TRUE(databaseFile().deleteFile());
        DatabaseHandler::setupDatabaseNow();
        if (c.verifiedAccount)
            DatabaseHandler::database()->execute("INSERT INTO users (name, verified) VALUES ('Ada', " +
                                                 std::to_string(*c.verifiedAccount) + ")");
        DatabaseHandler::closeForTesting();
        if (c.tokenFor)
            memory.set(platform::tokenStringKey, *c.tokenFor, tokenSet);
        auto written = preferences->setInt("drumKitChangedCount", 3);
        clock.runUntilIdle();
        fake_host::reset();
        kelvanto::testing_support::CapturingLogger log;

        auto started = start();
        ASSERT_TRUE(started.isDone());
        ASSERT_FALSE(started.hasFailed());
        const auto& user = started.result().holders.userModel->user();
        EXPECT_EQ(user.has_value(), c.rowKept);
        EXPECT_EQ(memory.stored(platform::tokenStringKey).has_value(), c.signedIn);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.anyLineContains(c.logged)) << "the log says why";
            EXPECT_FALSE(preferences->containsKey("drumKitChangedCount")) << "the preferences go as on sign-out";
            EXPECT_EQ(started.result().holders.drumKitModel->selectedDrumKit()->presetId, 1) << "the built-in kit";
        } else {
            EXPECT_FALSE(log.anyLineContains("signing out")) << (log.lines.empty() ? "" : log.lines.back());
            EXPECT_TRUE(preferences->containsKey("drumKitChangedCount")) << "nothing is reset";
        }
        clock.runUntilIdle();
    }
}

TEST_F(Startup, WithEarlierDevicesItAsksRequestStopRequestAndGoesOnAtTheFirstReport)
{
    struct Case {
        const char* name;
        runtime::PortMessage report;
        size_t devices;
        std::vector<std::string> callsAfterReport;
    };
    const std::vector<Case> cases = {
        // A device with a new id gets the selected kit's pads first (the sensors holder's own road).
        {"a device list",
         {PortValue(std::string("handleAvailableMidiDevicesUpdated")), PortValue(oneSensor)},
         1,
         {"setupDrumKit", "loadInstruments", "setupDrumKit", "setReverbDryWet"}},
        {"no sensor at all",
         {PortValue(std::string("handleDevicesEmpty"))},
         0,
         {"loadInstruments", "setupDrumKit", "setReverbDryWet"}},
    };
    for (const auto& c : cases) {
        fake_host::reset();
        hostMessageReferences() = {};
        auto written = preferences->setBool(SensorsModel::didConnectToDevicesKey, true);
        auto started = start();
        EXPECT_FALSE(started.isDone()) << c.name;
        EXPECT_EQ(startupCalls(), (std::vector<std::string>{"requestSensors", "stopRequestingDevices", "requestSensors"}))
            << c.name;

        // The report reaches the published holder, and start-up goes on.
        deliver(c.report);
        clock.runUntilIdle();
        ASSERT_TRUE(started.isDone()) << c.name;
        const auto& result = started.result();
        EXPECT_TRUE(result.deviceReportArrived);
        auto expected = std::vector<std::string>{"requestSensors", "stopRequestingDevices", "requestSensors"};
        expected.insert(expected.end(), c.callsAfterReport.begin(), c.callsAfterReport.end());
        EXPECT_EQ(startupCalls(), expected) << c.name;
        EXPECT_EQ(result.holders.sensorsModel->items().size(), c.devices) << c.name;
        DatabaseHandler::closeForTesting();
        configureHandler();
    }
}

TEST_F(Startup, TheWaitForTheFirstReportIsBounded)
{
    auto written = preferences->setBool(SensorsModel::didConnectToDevicesKey, true);
    auto started = start();
    clock.advance(2999ms);
    EXPECT_FALSE(started.isDone());
    EXPECT_EQ(startupCalls().size(), 3u);
    clock.advance(1ms);
    ASSERT_TRUE(started.isDone());
    EXPECT_FALSE(started.result().deviceReportArrived);
    EXPECT_EQ(startupCalls().back(), "setReverbDryWet");
}

TEST_F(Startup, AReportBeforeTheHoldersAreRegisteredLandsInTheRegisteredHolder)
{
    auto started = start();
    ASSERT_TRUE(started.isDone());
    const auto holders = started.result().holders;
    deliver({PortValue(std::string("handleAvailableMidiDevicesUpdated")), PortValue(oneSensor)});
    clock.runUntilIdle();

    runtime::AppScope root;
    registerRootHolders(root, holders);
    ASSERT_EQ(root.get<SensorsModel>().items().size(), 1u);
    EXPECT_EQ(root.get<SensorsModel>().items()[0]->id(), "AA:BB");
    EXPECT_EQ(&root.get<UserModel>(), holders.userModel.get());
    EXPECT_EQ(&root.get<DrumKitModel>(), holders.drumKitModel.get());
}

// The engine greets the connected devices as it starts, and their list can come before start-up
// has built the sensors holder: the newest such list is handed to the holder when it is published,
// and start-up, which asks for devices as earlier ones connected, does not wait for another.
TEST_F(Startup, ADeviceListThatCameBeforeTheSensorsHolderExistedReachesIt)
{
    auto written = preferences->setBool(SensorsModel::didConnectToDevicesKey, true);
    const std::string twoSensors =
        R"({"0":{"name":"ZQ1 Left","uuid":"AA:BB","battery":80,"placement":false,"firmware":"1.0","hardware":"2"},)"
        R"("1":{"name":"ZQ1 Right","uuid":"CC:DD","battery":70,"placement":true,"firmware":"1.0","hardware":"2"}})";
    deliver({PortValue(std::string("handleAvailableMidiDevicesUpdated")), PortValue(oneSensor)});
    deliver({PortValue(std::string("handleAvailableMidiDevicesUpdated")), PortValue(twoSensors)});
    auto started = start();
    ASSERT_TRUE(started.isDone()) << "no wait for a report that has come";
    ASSERT_FALSE(started.hasFailed());
    EXPECT_TRUE(started.result().deviceReportArrived);
    const auto& sensors = *started.result().holders.sensorsModel;
    ASSERT_EQ(sensors.items().size(), 2u) << "the newest list, not the first";
    EXPECT_EQ(sensors.items()[1]->id(), "CC:DD");
}

TEST_F(Startup, AVersionReadThatFailsStillStarts)
{
    auto failing = options();
    failing.readVersion = []() -> platform::AppVersion { throw std::runtime_error("no version resource"); };
    auto started = start(failing);
    ASSERT_TRUE(started.isDone());
    EXPECT_FALSE(started.result().packageInfo.has_value());
    EXPECT_FALSE(packageInfo().has_value());
    EXPECT_EQ(startupCalls().size(), 3u);
}

TEST_F(Startup, ADatabaseThatCannotBeOpenedFailsStartUpBeforeAnyHolderExists)
{
    ASSERT_TRUE(folder.deleteRecursively());
    ASSERT_TRUE(folder.replaceWithText("a file where the database folder should be"));
    auto started = start();
    ASSERT_TRUE(started.isDone());
    EXPECT_TRUE(started.hasFailed());
    EXPECT_THROW(started.result(), std::exception);
    EXPECT_TRUE(startupCalls().empty());
    EXPECT_EQ(hostMessageReferences().sensorsModel, nullptr);
}

// A start-up that fails after it has handed its holders to the host messages takes them back: the
// holders end with it, and a stroke or a device list that comes later must not reach them.
TEST_F(Startup, AStartUpThatFailsAfterPublishingItsHoldersTakesThemBack)
{
    auto first = start();
    ASSERT_TRUE(first.isDone());
    ASSERT_FALSE(first.hasFailed());
    // The kit and the account still read; the library's sounds, read after the holders are out,
    // do not.
    DatabaseHandler::database()->execute("ALTER TABLE samples RENAME COLUMN sound_file TO sound_path");
    DatabaseHandler::closeForTesting();
    configureHandler();
    hostMessageReferences() = {};

    {
        auto failed = start();
        ASSERT_TRUE(failed.isDone());
        ASSERT_TRUE(failed.hasFailed());
    }
    const auto& references = hostMessageReferences();
    EXPECT_EQ(references.sensorsModel, nullptr);
    EXPECT_EQ(references.notesModel, nullptr);
    EXPECT_EQ(references.drumKitModel, nullptr);
    EXPECT_EQ(references.userModel, nullptr);
    EXPECT_EQ(references.electronicDrumKitModel, nullptr);
    deliver({PortValue(std::string("handleAvailableMidiDevicesUpdated")), PortValue(oneSensor)});
    deliver({PortValue(std::string("handleNoteOn")), PortValue(std::string("AA:BB")), PortValue(0), PortValue(38),
             PortValue(100.0), PortValue(0.0)});
    clock.runUntilIdle();
}

TEST_F(Startup, TheHostsSetUpIsAwaitedAndItsWaitBounded)
{
    bool setUp = false;
    auto withHost = options();
    withHost.openHost = [] { return true; };
    withHost.hostIsSetUp = [&] { return setUp; };
    auto started = start(withHost);
    clock.advance(50ms);
    EXPECT_FALSE(started.isDone());
    setUp = true;
    clock.advance(10ms);
    EXPECT_TRUE(started.isDone());

    // A host that never finishes is waited for two seconds, then start-up goes on.
    fake_host::reset();
    DatabaseHandler::closeForTesting();
    configureHandler();
    withHost.hostIsSetUp = [] { return false; };
    auto silent = start(withHost);
    clock.advance(1990ms);
    EXPECT_FALSE(silent.isDone());
    clock.advance(20ms);
    EXPECT_TRUE(silent.isDone());
    EXPECT_EQ(startupCalls().size(), 3u);
}

// The window after start-up, on the program's XDG folders pointed at a fresh folder.
class StartupInTheWindow : public Startup {
protected:
    void SetUp() override
    {
        Startup::SetUp();
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            ::setenv(variable, folder.getChildFile(variable).getFullPathName().toRawUTF8(), 1);
        fake_host::permissionAnswer = 1;
        DatabaseHandler::closeForTesting();
    }
    void TearDown() override
    {
        runtime::AppScope::setRoot(nullptr);
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(variable);
        Startup::TearDown();
    }
    juce::Component rootView;
};

TEST_F(StartupInTheWindow, AFailedStartUpShowsItsMessageInsteadOfAnEmptyWindow)
{
    // A file where the app's data folder should be: the database cannot be created.
    ASSERT_TRUE(folder.getChildFile("XDG_DATA_HOME").getChildFile("Kelvanto").create().wasOk());
    ASSERT_TRUE(folder.getChildFile("XDG_DATA_HOME").getChildFile("Kelvanto").replaceWithText("not a folder"));
    rootView.setSize(831, 751);
    AppSession session(rootView);
    clock.runUntilIdle();
    ASSERT_TRUE(session.started().isDone());
    auto* page = dynamic_cast<StartupErrorPage*>(session.content());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->message().isNotEmpty());
    EXPECT_EQ(page->getBounds(), rootView.getLocalBounds());
    EXPECT_EQ(runtime::AppScope::root(), nullptr);
}

TEST_F(StartupInTheWindow, ASuccessfulStartUpShowsTheAppOverTheRegisteredHolders)
{
    rootView.setSize(831, 751);
    AppSession session(rootView);
    clock.runUntilIdle();
    ASSERT_TRUE(session.started().isDone());
    ASSERT_NE(dynamic_cast<KelvantoApp*>(session.content()), nullptr);
    ASSERT_NE(runtime::AppScope::root(), nullptr);
    EXPECT_EQ(static_cast<SensorsModelMessages*>(runtime::AppScope::root()->find<SensorsModel>()),
              hostMessageReferences().sensorsModel);
}

}  // namespace
