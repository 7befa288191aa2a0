// The connected devices holder on the seeded database and a real preferences file, with the
// host's exports recorded: strict decoding of the host's device list, the empty-report debounce,
// the kit re-sent for new devices, the electronic kit pass with its new-kit offer, display names
// and placement.
#include "state/state_test_support.h"

#include "services/native_messaging.h"
#include "support/listed_device.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using runtime::PortValue;
using ::testing::ElementsAre;

const ListedDevice leftStick{"ZQ1 Stick", "AA:01"};
const ListedDevice rightStick{"ZQ1 Stick 2", "AA:02"};
const ListedDevice footSensor{"ZQ2 Foot", "AA:03", 100, true};
// The kits have no address, so their name serves as their id. That is why the tests compare ids
// and offers with firstKit.name.
const ListedDevice firstKit = electronicKit("TD-1 Kit");
const ListedDevice secondKit = electronicKit("Alesis Nitro");

// Reports go in through deliver() and the effects are read from the recorded host calls, the
// preferences and the sensor list. The presenter and the wake lock updater are replaced by
// recorders, so no screen is needed.
class SensorsModelTest : public ModelsTest {
protected:
    void SetUp() override
    {
        ModelsTest::SetUp();
        drumKit = awaitTask(DrumKitModel::create());
        user = awaitTask(UserModel::create());
        // The answer tells the model whether the offer was really shown. On false the kit is not
        // marked as shown, and a later pass offers it again.
        sensors.setNewDrumKitPresenter([this](const Sensor& kit) {
            offers.push_back(kit.id());
            return showOffers;
        });
        sensors.setWakeLockUpdater([this](const SensorsModel&) { ++wakeLockUpdates; });
        // Comes last, so that creating the holders leaves nothing in the calls a test counts.
        fake_host::reset();
    }

    // Part of a report's work runs on after deviceUpdated() returns. The condition is true from
    // the start, so settling only gives that work its turn before the test looks at the host
    // calls.
    void deliver(const std::vector<ListedDevice>& devices)
    {
        sensors.deviceUpdated(deviceListPayload(devices), drumKit.get(), user.get(), &notes, &ekit);
        settleUntil([] { return true; });
    }

    std::vector<std::string> listedIds() const
    {
        std::vector<std::string> ids;
        for (const auto& sensor : sensors.items())
            ids.push_back(sensor->id());
        return ids;
    }

    std::shared_ptr<DrumKitModel> drumKit;
    std::shared_ptr<UserModel> user;
    NotesModel notes;
    ElectronicDrumKitModel ekit;
    SensorsModel sensors;
    std::vector<std::string> offers;
    // Read at the moment of each offer, so a test can change the answer between two deliveries.
    bool showOffers = true;
    int wakeLockUpdates = 0;
};

// Decoding is all or nothing: one device with a missing or wrongly typed field refuses the whole
// report, so the model never sees half a list.
TEST(DeviceListDecoding, OnlyAnObjectOfCompleteDevicesDecodes)
{
    // Starts from a complete device and changes one field, so each refused row can fail for that
    // reason only.
    const auto withDevice = [](const std::function<void(nlohmann::ordered_json&)>& change) {
        auto device = listedDeviceJson(leftStick);
        change(device);
        return PortPayload{PortValue(nlohmann::ordered_json{{"0", device}}.dump())};
    };
    const struct {
        const char* what;
        PortPayload payload;
    } refused[] = {
        {"no values", {}},
        {"not a text", {PortValue(int32_t{3})}},
        {"not JSON", {PortValue(std::string("{\"0\":"))}},
        {"a list", {PortValue(std::string("[]"))}},
        {"a device that is not an object", {PortValue(std::string(R"({"0": "ZQ1 Stick"})"))}},
        {"missing uuid", withDevice([](auto& d) { d.erase("uuid"); })},
        {"missing hardware", withDevice([](auto& d) { d.erase("hardware"); })},
        {"battery as text", withDevice([](auto& d) { d["battery"] = "80"; })},
        {"battery with a fraction", withDevice([](auto& d) { d["battery"] = 80.5; })},
        {"placement as a number", withDevice([](auto& d) { d["placement"] = 1; })},
        {"name null", withDevice([](auto& d) { d["name"] = nullptr; })},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(decodeDeviceList(c.payload).has_value()) << c.what;

    // An empty report is valid and decodes to zero devices. That differs from a refused one, which
    // gives no value at all.
    EXPECT_EQ(decodeDeviceList(deviceListPayload({}))->size(), 0u);
    std::vector<ListedDevice> eleven;
    // Eleven is the smallest count that shows the order: sorted as text, key "10" would come
    // before "2", and the last entry would be Stick 9.
    for (int i = 0; i < 11; ++i)
        eleven.push_back(ListedDevice{"ZQ1 Stick " + std::to_string(i), "AA:" + std::to_string(i)});
    const auto decoded = decodeDeviceList(deviceListPayload(eleven));
    ASSERT_EQ(decoded->size(), 11u);
    EXPECT_EQ(decoded->at(10).name, "ZQ1 Stick 10") << "the report's key order, \"10\" after \"9\"";
}

// clearAll() is the tolerant path: after a device report, three empty reports in a row leave the
// list alone and the fourth empties it. cleared() has no such count. Both notify on each call
// here, even where the list stays as it was.
TEST_F(SensorsModelTest, EmptyReportsEmptyTheListFromTheFourthInARowAfterADeviceReport)
{
    int notified = 0;
    const auto subscription = sensors.addListener([&] { ++notified; });

    sensors.clearAll();
    EXPECT_EQ(notified, 1) << "before any device report the first one empties at once";

    deliver({leftStick});
    // Starts the count afresh, so that only the empty reports are measured and not the delivery
    // before them.
    notified = 0;
    for (int i = 0; i < 3; ++i) {
        sensors.clearAll();
        EXPECT_EQ(sensors.items().size(), 1u) << "empty report " << i + 1;
    }
    EXPECT_EQ(notified, 3);
    sensors.clearAll();
    EXPECT_TRUE(sensors.items().empty());
    EXPECT_EQ(notified, 4);

    deliver({leftStick});
    sensors.cleared();
    EXPECT_TRUE(sensors.items().empty()) << "no device at all empties at once";
    notified = 0;
    sensors.cleared();
    EXPECT_EQ(notified, 1) << "and notifies also when already empty";
}

// Two empty reports come before the broken one and two after it. The list empties on the last only
// if the broken report left the count at 2; a restart of the count would keep the device listed.
TEST_F(SensorsModelTest, MalformedReportChangesNothing)
{
    deliver({leftStick});
    sensors.clearAll();
    sensors.clearAll();
    int notified = 0;
    const auto subscription = sensors.addListener([&] { ++notified; });

    // Called directly because deliver() can only build reports from complete devices. This one is
    // valid JSON, but its device has no fields.
    sensors.deviceUpdated({PortValue(std::string("{\"0\": {}}"))}, drumKit.get(), user.get(), &notes, &ekit);

    EXPECT_EQ(notified, 0);
    EXPECT_THAT(listedIds(), ElementsAre("AA:01"));
    EXPECT_EQ(sensors.emptyReportCount(), 2) << "a broken report does not count as a device report";
    sensors.clearAll();
    sensors.clearAll();
    EXPECT_TRUE(sensors.items().empty());
}

TEST_F(SensorsModelTest, NewDeviceIdGetsTheKitAndIsRemembered)
{
    deliver({leftStick});
    const auto pads = awaitTask(DrumKitDatabaseService::getSelectedDrumKit());
    ASSERT_EQ(hostCalls("setupDrumKit").size(), 1u);
    // The host must get the selected kit exactly as the database returns it.
    EXPECT_EQ(hostCalls("setupDrumKit").front().texts.front(), pads);
    EXPECT_EQ(preferences->getBool(SensorsModel::didConnectToDevicesKey), true);
    EXPECT_EQ(wakeLockUpdates, 1);

    deliver({leftStick});
    EXPECT_EQ(hostCalls("setupDrumKit").size(), 1u) << "the same device again";

    // The number of devices stays at one, so only a comparison of ids can notice the change and
    // send the kit again.
    deliver({rightStick});
    EXPECT_EQ(hostCalls("setupDrumKit").size(), 2u) << "one device replaced by another";
}

// The list goes through 1, 2, 2 and 1 devices. Passes with a kit run at the second and the last
// report, while swapping one stick for another at an equal count starts none.
TEST_F(SensorsModelTest, KitPassRunsOnlyWhenTheNumberOfDevicesChanges)
{
    deliver({leftStick});
    EXPECT_TRUE(hostCalls("sendDrumKitAssignment").empty()) << "no electronic kit listed";

    deliver({leftStick, firstKit});
    ASSERT_EQ(hostCalls("sendDrumKitAssignment").size(), 1u);
    // The kit has no stored zones yet, and the host is still sent an empty list for it.
    EXPECT_EQ(hostCalls("sendDrumKitAssignment").front().texts.front(), "[]");

    deliver({rightStick, firstKit});
    EXPECT_EQ(hostCalls("sendDrumKitAssignment").size(), 1u) << "same count: no pass";

    deliver({firstKit});
    EXPECT_EQ(hostCalls("sendDrumKitAssignment").size(), 2u) << "one fewer: the remaining kit again";
    EXPECT_TRUE(service.requests().empty()) << "the first preset was already selected and loaded";
}

TEST_F(SensorsModelTest, KitPassHandlesKitsInOrderAndOffersEachUntilShown)
{
    // One stored zone makes the second kit's list differ from the first kit's "[]", so the two
    // sends show both the order and the lookup by kit name.
    awaitTask(AssignmentDatabaseService::insertAssignments({{AssignmentStepType::kick, 35}}, secondKit.name));
    showOffers = false;
    deliver({firstKit, secondKit});

    const auto sent = hostCalls("sendDrumKitAssignment");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].texts.front(), "[]");
    EXPECT_EQ(sent[1].texts.front(), assignmentListJson(awaitTask(AssignmentDatabaseService::fetchAssignments(secondKit.name))));
    EXPECT_THAT(offers, ElementsAre(firstKit.name, secondKit.name));
    EXPECT_FALSE(preferences->getBool("shown_drum_kit_TD-1 Kit").has_value()) << "not shown, not marked";

    showOffers = true;
    // Going from two devices to one starts a pass that offers the first kit and marks it. Going
    // back to two then offers only the second, which makes four offers in all.
    deliver({firstKit});
    deliver({firstKit, secondKit});
    EXPECT_THAT(offers, ElementsAre(firstKit.name, secondKit.name, firstKit.name, secondKit.name));
    EXPECT_EQ(preferences->getBool("shown_drum_kit_TD-1 Kit"), true) << "keyed by the name when there is no address";
    EXPECT_EQ(preferences->getBool("shown_drum_kit_Alesis Nitro"), true);

    // The same changes of count start two more passes, but both kits are marked by now, so the
    // offers stay at four.
    deliver({firstKit});
    deliver({firstKit, secondKit});
    EXPECT_EQ(offers.size(), 4u) << "offered at most once per kit";
}

// Sixteen stored zones complete all eight parts, and a kit with nothing left to assign needs no
// offer. The completed count also shows that the assignments were read under the device's name.
TEST_F(SensorsModelTest, FullyAssignedKitIsNotOffered)
{
    ZoneNotes everyZone;
    for (int zone = 0; zone < 16; ++zone)
        everyZone.emplace_back(static_cast<AssignmentStepType>(zone), 40 + zone);
    awaitTask(AssignmentDatabaseService::insertAssignments(everyZone, firstKit.name));

    deliver({firstKit});

    EXPECT_EQ(ekit.completed(), 8);
    EXPECT_TRUE(offers.empty());
}

// Within a pass each kit is sent to the host first and offered afterwards, so the first kit's list
// is already out when its offer throws. The error ends the pass but does not reach the caller.
TEST_F(SensorsModelTest, KitPassStopsAtTheFirstFailingKit)
{
    sensors.setNewDrumKitPresenter([this](const Sensor& kit) -> bool {
        offers.push_back(kit.id());
        throw std::runtime_error("the new-kit screen could not be shown");
    });
    deliver({firstKit, secondKit});

    EXPECT_EQ(hostCalls("sendDrumKitAssignment").size(), 1u) << "the second kit waits for the next pass";
    EXPECT_THAT(offers, ElementsAre(firstKit.name));
    EXPECT_EQ(sensors.items().size(), 2u) << "the list stays";

    // Without presets the first preset cannot be selected: the pass ends before anything is sent.
    auto noPresets = std::make_shared<DrumKitModel>(std::vector<DrumKit>{}, std::vector<DrumKitItem>{}, std::nullopt);
    // Dropping from two devices to one makes a new pass due. With an unchanged count no pass would
    // start, and the check below would prove nothing.
    sensors.deviceUpdated(deviceListPayload({firstKit}), noPresets.get(), user.get(), &notes, &ekit);
    settleUntil([] { return true; });
    EXPECT_EQ(hostCalls("sendDrumKitAssignment").size(), 1u);
}

// The name is stored under the device's id, so it outlives the sensor object: cleared() drops that
// object, and the one made on reconnect takes "Left hand" from the preferences.
TEST_F(SensorsModelTest, DisplayNamesAreStoredPerDeviceAndComeBackOnReconnect)
{
    deliver({leftStick, firstKit});
    EXPECT_EQ(sensors.getSensor("AA:01")->displayName(), "ZQ1 Stick") << "first seen: its device name";
    EXPECT_EQ(preferences->deviceName("TD-1 Kit"), "TD-1 Kit");
    EXPECT_TRUE(sensors.electronicDrumKitConnected());

    sensors.getSensor("AA:01")->updateName("Left hand");
    sensors.cleared();
    deliver({leftStick});

    EXPECT_EQ(sensors.getSensor("AA:01")->displayName(), "Left hand");
    EXPECT_FALSE(sensors.electronicDrumKitConnected());
    EXPECT_EQ(sensors.getSensor("TD-1 Kit"), nullptr);
}

TEST_F(SensorsModelTest, DisplayNameLikeAnAppSettingLeavesTheSettingAlone)
{
    // With no address, the name becomes the id, and this id reads like the key of a setting.
    // Renaming the device must not overwrite the stored flag with a text.
    deliver({ListedDevice{"didConnectToDevices", ""}});
    sensors.getSensor("didConnectToDevices")->updateName("renamed");
    EXPECT_EQ(preferences->getBool(SensorsModel::didConnectToDevicesKey), true);
}

TEST_F(SensorsModelTest, PlacementGoesToTheHostAtOnceAndThePadsHalfASecondLater)
{
    deliver({leftStick, footSensor});
    const auto stick = sensors.getSensor("AA:01");
    EXPECT_EQ(stick->placement(), SensorPlacement::stick);
    EXPECT_EQ(sensors.getSensor("AA:03")->placement(), SensorPlacement::foot);
    EXPECT_EQ(sensors.getSensor("AA:03")->getBatteryString(), "100%");
    // Drops the calls made for the delivery, so the exact lists below hold only what the placement
    // change causes.
    fake_host::reset();

    // The host is told at once with two values, 1 for foot and the device's id. Sending the pads
    // again waits on the clock.
    stick->updateSensorPlacement(SensorPlacement::foot);
    ASSERT_THAT(hostCallNames(), ElementsAre("setSensorPlacement"));
    EXPECT_THAT(fake_host::calls().front().ints, ElementsAre(1));
    EXPECT_THAT(fake_host::calls().front().texts, ElementsAre("AA:01"));

    // 499 ms plus 1 ms marks the half second exactly. Settling in between gives a resend that came
    // too early the chance to show up.
    manual.advance(runtime::Milliseconds(499));
    settleUntil([] { return true; });
    EXPECT_THAT(hostCallNames(), ElementsAre("setSensorPlacement"));
    manual.advance(runtime::Milliseconds(1));
    ASSERT_TRUE(settleUntil([] { return hostCalls("setupDrumKitWithDevice").size() == 1; }));
    const auto resend = hostCalls("setupDrumKitWithDevice").front();
    // Only this one device is addressed: the selected kit goes out together with its id, not to
    // all devices.
    EXPECT_THAT(resend.texts, ElementsAre(awaitTask(DrumKitDatabaseService::getSelectedDrumKit()), "AA:01"));
}

TEST_F(SensorsModelTest, HostMessagesReachTheHoldersThroughTheDispatcher)
{
    HostMessageReferences references;
    references.sensorsModel = &sensors;
    references.drumKitModel = drumKit.get();
    references.userModel = user.get();
    references.notesModel = &notes;
    references.electronicDrumKitModel = &ekit;
    // A host message is one flat list with the handler's name first and its values after it, so
    // the payload is appended behind the name.
    const auto message = [](std::string name, PortPayload values) {
        runtime::PortMessage m{PortValue(std::move(name))};
        m.insert(m.end(), values.begin(), values.end());
        return m;
    };

    routeNativeMessage(message("handleAvailableMidiDevicesUpdated", deviceListPayload({firstKit})), references, nullptr);
    // The electronic kit has as many parts as the drum kit has items only after a pass that
    // received both holders, so this waits for the work behind the message too.
    ASSERT_TRUE(settleUntil([&] { return ekit.parts().size() == drumKit->drumKitItems().size(); }))
        << "the kit pass got the drum kit and electronic kit holders";
    EXPECT_THAT(listedIds(), ElementsAre(firstKit.name));
    EXPECT_EQ(hostCalls("sendDrumKitAssignment").size(), 1u);

    // One such message empties the list although a device was reported just before, so it does not
    // go through the count of tolerated empty reports.
    routeNativeMessage(message("handleDevicesEmpty", {}), references, nullptr);
    EXPECT_TRUE(sensors.items().empty());
}

// The host sends one message per device, each with the size of the whole report. Devices are
// gathered until that many have arrived, then the list is replaced and listeners hear of it once.
TEST(BluetoothDevices, ReportIsInstalledWhenItsLastDeviceArrivesAndKeepsDeviceObjects)
{
    BluetoothDevicesModel model;
    int notified = 0;
    const auto subscription = model.addListener([&] { ++notified; });
    const auto message = [](int count, const char* id, const char* state) {
        return PortPayload{PortValue(int32_t(count)), PortValue(std::string("ZQ1 ") + id), PortValue(std::string(id)),
                           PortValue(std::string(state))};
    };

    // One of two devices has arrived, so the list is not replaced yet and nobody is notified.
    model.addAll(message(2, "A", "connected"));
    EXPECT_EQ(notified, 0);
    model.addAll(message(2, "B", "pairing"));
    ASSERT_EQ(model.items().size(), 2u);
    EXPECT_EQ(model.items()[1]->state, BluetoothDeviceConnectingState::disconnected) << "an unknown state";
    // Kept as a plain pointer to check identity: the next report drops B but must update this same
    // object, so that anyone holding it sees the new state.
    const auto* deviceA = model.items()[0].get();

    model.addAll(message(1, "A", "offline"));
    ASSERT_EQ(model.items().size(), 1u);
    EXPECT_EQ(model.items()[0].get(), deviceA);
    EXPECT_EQ(deviceA->state, BluetoothDeviceConnectingState::offline);
    // A report size of 0 is already reached by its first message, so this notifies too and brings
    // the total to three.
    model.addAll(message(0, "C", "connected"));
    EXPECT_EQ(notified, 3);
    // A single text in place of count, name, id and state is refused with an exception instead of
    // being skipped.
    EXPECT_THROW(model.addAll({PortValue(std::string("A"))}), std::invalid_argument);
}

}  // namespace
}  // namespace kelvanto::testing
