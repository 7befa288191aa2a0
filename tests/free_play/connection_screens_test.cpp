// The connection presenter's choice, the connection and device list screens on the left pane's
// navigator (push, replace, close, the flag that keeps a second screen out), and the device rows.
#include "free_play_test_support.h"

#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/connection_screen_presenter.h"
#include "screens/connection/device_connected_item.h"
#include "screens/connection/device_list_screen.h"
#include "screens/connection/sensor_config_screen.h"
#include "runtime/MethodChannel.h"
#include "services/api/api_client.h"
#include "services/database/assignment_database_service.h"
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"
#include "widgets/navigation/page_routes.h"
#include "support/mouse_events.h"
#include "support/recording_connection_host.h"
#include "state/bluetooth_devices_model.h"

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

const auto leftStick = motionSensor("ZQ1 Stick", "AA:01", 87);
const auto footSensor = motionSensor("ZQ2 Foot", "AA:03", 100, true);

TEST(ConnectionScreenPresenterChoice, PushesNothingWithoutBothViewsOrWhileAScreenIsUp)
{
    // Each of the first four rows breaks one condition: no caller, no left pane, and a screen
    // already up without and with devices. Once all hold, the device count alone decides: 0 gives
    // the connection screen, 1 or 3 the list.
    const struct {
        bool callerShown, targetShown, screenUp;
        size_t devices;
        ConnectionScreenChoice expected;
    } cases[] = {
        {false, true, false, 0, ConnectionScreenChoice::none},
        {true, false, false, 2, ConnectionScreenChoice::none},
        {true, true, true, 0, ConnectionScreenChoice::none},
        {true, true, true, 2, ConnectionScreenChoice::none},
        {true, true, false, 0, ConnectionScreenChoice::bluetoothConnection},
        {true, true, false, 1, ConnectionScreenChoice::deviceList},
        {true, true, false, 3, ConnectionScreenChoice::deviceList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.callerShown << c.targetShown << c.screenUp << c.devices);
        EXPECT_EQ(ConnectionScreenPresenter::choose(c.callerShown, c.targetShown, c.screenUp, c.devices), c.expected);
    }
}

TEST(DeviceListTitle, CountsTheDevices)
{
    EXPECT_EQ(deviceCountTitle(0), "0 Devices");
    EXPECT_EQ(deviceCountTitle(1), "1 Device");
    EXPECT_EQ(deviceCountTitle(3), "3 Devices");
}

// The left pane and the free play pane's view from which the presenter is called.
class ConnectionScreensTest : public FreePlayTest {
protected:
    // The left pane runs on the fixture's clock, so it is built after the base is set up, and
    // TearDown drops it before the base goes.
    void SetUp() override
    {
        FreePlayTest::SetUp();
        left = std::make_unique<LeftPane>(manual);
    }

    void TearDown() override
    {
        left.reset();
        FreePlayTest::TearDown();
    }

    // Returns the presenter's task without awaiting it: the task stays pending for as long as the
    // pushed screen is up, so awaiting it here could not return. The 600 ms let the push
    // transition finish, so the new screen can be used at once.
    runtime::Task<void> present(juce::Component* from)
    {
        auto presented = ConnectionScreenPresenter(holders->scope).showConnectionScreen(from, false);
        runFor(600ms);
        return presented;
    }

    template <typename Screen> Screen* topScreen() const { return left->top<Screen>(); }

    // Counts the pane's own first route too: 1 means nothing is pushed, 2 means one screen lies
    // over it.
    size_t routeCount() const { return left->navigator.routeCount(); }
    bool screenUp() const { return holders->bluetoothDevices().connectionScreenShown; }

    std::unique_ptr<LeftPane> left;
    // Stands for the caller's view; it is never sized or shown, and for the presenter a non-null
    // pointer is enough.
    juce::Component pane;
};

TEST_F(ConnectionScreensTest, WithoutDevicesTheConnectionScreenOpensOnceAndContinueSwapsInTheDeviceList)
{
    auto presented = present(&pane);
    auto* connection = topScreen<BluetoothConnectionScreen>();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(routeCount(), 2u);
    EXPECT_TRUE(screenUp());
    EXPECT_FALSE(presented.isDone());

    // A second tap while the screen is up pushes nothing.
    auto second = present(&pane);
    // A refused call ends at once instead of waiting for the screen that the first call opened.
    EXPECT_TRUE(second.isDone());
    EXPECT_EQ(routeCount(), 2u);

    connection->continueToDeviceList();
    // Only settles here; the transition gets its 400 ms further down, so the checks between show
    // that the wait ends with the swap and not with the animation.
    settle();
    // The presenter's wait ends at the replacement, and the flag is clear at once.
    EXPECT_TRUE(presented.isDone());
    EXPECT_FALSE(screenUp());
    runFor(400ms);
    auto* list = topScreen<DeviceListScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(routeCount(), 2u);
    ASSERT_NE(list->scaffold().topBar(), nullptr);
    EXPECT_EQ(list->scaffold().topBar()->title(), juce::String("0 Devices"));
    EXPECT_TRUE(list->showsSearchAnimation());
    EXPECT_TRUE(list->emptyListText().contains("select \"Connection\" to pair"));  // what to do next

    holders->report({leftStick});
    EXPECT_EQ(list->scaffold().topBar()->title(), juce::String("1 Device"));
    EXPECT_FALSE(list->showsSearchAnimation());
    EXPECT_TRUE(list->emptyListText().isEmpty());
    ASSERT_EQ(list->rows().size(), 1u);
}

TEST_F(ConnectionScreensTest, WithDevicesTheDeviceListOpensDirectlyAndDoneSendsTheKitAndCloses)
{
    holders->report({leftStick, footSensor});
    // Clears the calls recorded so far, so the single setupDrumKit counted below can only come
    // from done().
    fake_host::reset();
    auto presented = present(&pane);
    auto* list = topScreen<DeviceListScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->scaffold().topBar()->title(), juce::String("2 Devices"));
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->rows()[0]->sensor().id(), "AA:01");
    EXPECT_EQ(list->rows()[1]->sensor().id(), "AA:03");

    awaitTask(list->done());
    const auto sent = hostCalls("setupDrumKit");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].texts.at(0), awaitTask(DrumKitDatabaseService::getSelectedDrumKit()));
    // Closing plays a transition; after it only the pane's first route is left, the presenter's
    // task has ended and its flag is clear, so a later call may open a screen again.
    runFor(600ms);
    EXPECT_EQ(routeCount(), 1u);
    EXPECT_TRUE(presented.isDone());
    EXPECT_FALSE(screenUp());
}

TEST_F(ConnectionScreensTest, CancelClosesTheConnectionScreenAndConnectionLinkSwapsBack)
{
    holders->report({leftStick});
    auto presented = present(&pane);
    auto* list = topScreen<DeviceListScreen>();
    ASSERT_NE(list, nullptr);
    list->showConnectionScreen();
    runFor(400ms);
    auto* connection = topScreen<BluetoothConnectionScreen>();
    ASSERT_NE(connection, nullptr);
    // The presenter waited on the list, so its task ends when the list is swapped out, even though
    // another screen now stands in its place.
    EXPECT_TRUE(presented.isDone());

    connection->cancel();
    runFor(600ms);
    EXPECT_EQ(routeCount(), 1u);
}

TEST_F(ConnectionScreensTest, ConnectAsksTheProgramToOpenThePairingWindow)
{
    // Declared before the channel, because the handler holds a reference to it.
    std::vector<std::string> asked;
    // The test takes the host side of the app's own channel, so it receives what the real program
    // would be asked.
    runtime::MethodChannel program(runtime::configuredMethodChannelName(), runtime::ChannelSide::host);
    program.setMethodCallHandler([&](const runtime::MethodCall& call, const runtime::ReplySender& reply) {
        asked.push_back(call.method);
        reply(runtime::MethodReply::success(true));
    });
    (void)present(&pane);
    auto* connection = topScreen<BluetoothConnectionScreen>();
    ASSERT_NE(connection, nullptr);
    connection->connect();
    // The request passes through the message queue and the app's scheduler, so the wait has to
    // drive both: the pump turns the first, runUntilIdle the second.
    EXPECT_TRUE(pumpMessagesUntil([&] {
        manual.runUntilIdle();
        return !asked.empty();
    }));
    EXPECT_EQ(asked, std::vector<std::string>{"openMacMidiWindow"});
}

// The screen asks the program only through its connection host: the search on the way in, the
// found-device lists routed to the app's holder, a handshake and a device poll at each list,
// and the pairing window on Connect.
TEST_F(ConnectionScreensTest, TheConnectionScreenReachesTheProgramThroughItsHost)
{
    // Has to exist before the screen opens, or the two calls made on the way in would not be
    // recorded.
    RecordingConnectionHost program;
    (void)present(&pane);
    auto* connection = topScreen<BluetoothConnectionScreen>();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(program.calls, (std::vector<std::string>{"startBluetoothDiscovery", "reportFoundDevicesTo"}));
    EXPECT_EQ(program.foundDevices, &holders->bluetoothDevices());

    // Cleared between the steps, so the next comparison covers only the calls of its own step, in
    // order.
    program.calls.clear();
    // Filling the holder directly plays a found-device list arriving from the program; the screen
    // reacts to the holder's change with the handshake first and the poll second.
    holders->bluetoothDevices().addAll({runtime::PortValue(int32_t(1)), runtime::PortValue(std::string("Pad")),
                                        runtime::PortValue(std::string("11:22")), runtime::PortValue(std::string("connected"))});
    EXPECT_EQ(program.calls, (std::vector<std::string>{"performHandshake", "requestSensors"}));

    program.calls.clear();
    connection->connect();
    EXPECT_EQ(program.calls, std::vector<std::string>{"openPairingWindow"});
}

TEST_F(ConnectionScreensTest, NothingOpensWithoutTheCallersViewOrTheLeftPane)
{
    auto withoutCaller = present(nullptr);
    EXPECT_TRUE(withoutCaller.isDone());
    // The presenter is given only the caller's view and finds the pane through this global, so
    // clearing it leaves the push without a target.
    kelvanto_app::leftNavigator() = nullptr;
    auto withoutPane = present(&pane);
    EXPECT_TRUE(withoutPane.isDone());
    EXPECT_EQ(routeCount(), 1u);
    EXPECT_FALSE(screenUp());
}

TEST_F(ConnectionScreensTest, SensorRowOpensTheSensorSettingsInThePane)
{
    holders->report({leftStick});
    (void)present(&pane);
    auto* list = topScreen<DeviceListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1u);
    tap(*list->rows()[0]);
    runFor(600ms);
    auto* settings = topScreen<SensorConfigScreen>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->deviceId(), "AA:01");
}

TEST_F(ConnectionScreensTest, OnboardingOfferGoesToSignedInPlayersWithoutDevicesOncePerRun)
{
    // With skipIfSignedIn false the player has to be signed in, with true signed out. A connected
    // device rules the offer out, as the third row shows.
    const struct {
        bool signedIn;
        bool skipIfSignedIn;
        std::vector<ListedDevice> devices;
        bool expected;
    } cases[] = {
        {true, false, {}, true},  // the free play pane, signed in, nothing connected
        {false, false, {}, false},  // the free play pane, signed out
        {true, false, {leftStick}, false},  // devices already connected
        {false, true, {}, true},  // the account onboarding, signed out
        {true, true, {}, false},  // the account onboarding, signed in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.signedIn << c.skipIfSignedIn << c.devices.size());
        // Model and presenter are both new for each case, so the offer made in the first row does
        // not use up the one in the fourth.
        OnboardingModel onboarding;
        // A stored token entry is what counts as signed in, and "{}" is enough for it; the other
        // branch removes what an earlier case stored.
        if (c.signedIn)
            awaitTask(secureStore.write(platform::tokenStringKey, ApiClient::instance().baseUrl(), "{}"));
        else
            awaitTask(secureStore.remove(platform::tokenStringKey));
        holders->report(c.devices);
        ConnectionScreenPresenter presenter(holders->scope);
        EXPECT_EQ(awaitTask(presenter.shouldPresentConnectionInOnboarding(onboarding, holders->sensors(), c.skipIfSignedIn)),
                  c.expected);
        // Asked again in the same run: never.
        EXPECT_FALSE(awaitTask(presenter.shouldPresentConnectionInOnboarding(onboarding, holders->sensors(), c.skipIfSignedIn)));
    }
}

class DeviceRowsTest : public FreePlayTest {
protected:
    // The id must have been reported first, since the row is built on the sensor found for it.
    // Settling lets the work the row starts finish, so its detail text can be read straight away.
    std::unique_ptr<DeviceConnectedItem> rowFor(const std::string& id)
    {
        auto row = std::make_unique<DeviceConnectedItem>(holders->sensors().getSensor(id), holders->scope, manual);
        row->setBounds(0, 0, 343, DeviceConnectedItem::preferredHeight);
        settle();
        return row;
    }

    // Every zone of every part stored for the kit.
    void assignEveryZone(const std::string& kit)
    {
        ZoneNotes zones;
        int note = 30;
        // Both ends are included and each zone gets its own note: zone 0 gets 30, zone 1 gets 31
        // and so on. A zone placed after lowFloorTom in the enum would not be reached.
        for (int zone = 0; zone <= static_cast<int>(AssignmentStepType::lowFloorTom); ++zone)
            zones.emplace_back(static_cast<AssignmentStepType>(zone), note++);
        awaitTask(AssignmentDatabaseService::insertAssignments(zones, kit));
    }
};

TEST_F(DeviceRowsTest, SensorRowsShowBatteryAndPlacement)
{
    holders->report({leftStick, footSensor});
    const struct {
        const char* id;
        const char* detail;
    } cases[] = {{"AA:01", "87%, Stick"}, {"AA:03", "100%, Foot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto row = rowFor(c.id);
        EXPECT_FALSE(row->showsElectronicKit());
        EXPECT_EQ(row->detailText(), c.detail);
        EXPECT_EQ(row->meter().deviceId(), c.id);
    }
}

TEST_F(DeviceRowsTest, EachKitRowShowsItsOwnConfiguration)
{
    useStoredDrumKit();
    assignEveryZone("TD-1 Kit");
    // A device without firmware text is a kit for the row, whatever its name.
    const auto oddKit = ListedDevice{"ZQ1 Odd", "CC:01", 0, false, "", ""};
    // All three are listed at once while only the TD-1 Kit has assignments, so a row that read
    // another kit's state would show the wrong text.
    holders->report({electronicKit("TD-1 Kit"), electronicKit("Nitro Kit"), oddKit});
    const struct {
        const char* id;
        const char* detail;
    } cases[] = {{"TD-1 Kit", "Configured"}, {"Nitro Kit", "Not Configured"}, {"CC:01", "Not Configured"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto row = rowFor(c.id);
        EXPECT_TRUE(row->showsElectronicKit());
        EXPECT_EQ(row->detailText(), c.detail);
    }
}

TEST_F(DeviceRowsTest, AKitRowOpensTheKitsConfigurationOverTheWindow)
{
    useStoredDrumKit();
    holders->report({electronicKit("TD-1 Kit")});
    Navigator root(manual);
    root.setBounds(0, 0, 831, 751);
    auto page = std::make_unique<juce::Component>();
    auto row = rowFor("TD-1 Kit");
    // The page only shows the row, which stays owned by this test; it is added before the page is
    // moved into the route.
    page->addAndMakeVisible(*row);
    root.setInitialRoute(std::make_unique<ApplePageRoute>(std::move(page), false));

    row->mouseDown(mouseEventAt(*row, {10.0f, 10.0f}));
    row->mouseUp(mouseEventAt(*row, {10.0f, 10.0f}));
    runFor(1000ms);
    ASSERT_EQ(root.routeCount(), 2u);
    auto* configuration = dynamic_cast<ConfigureElectronicDrumKitScreen*>(&root.topRoute()->page());
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(root.topRoute()->isFullscreenDialog()) << "a modal page";
    EXPECT_EQ(holders->scope.get<ElectronicDrumKitModel>().deviceId, "TD-1 Kit");
    EXPECT_EQ(configuration->headingText(), "Configure your device.") << "from the device list it introduces first";
    // Takes the configuration down while the row and the holders it was opened from still exist.
    root.removeRoute(*root.topRoute());
}

}  // namespace
}  // namespace kelvanto::testing
