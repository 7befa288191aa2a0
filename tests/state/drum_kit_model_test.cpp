// The drum kit presets holder on the seeded database, with the host's exports recorded and the
// web service over loopback: the preset road, the load state, the kit settings and pad numbers.
#include "state/state_test_support.h"

#include "services/api/sync_api_service.h"
#include "services/api/user_api_service.h"
#include "services/database/database_handler.h"

#include <gmock/gmock.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvanto::testing {
namespace {

using ::testing::ElementsAre;

// Gives each test an account with two kits: Standard at index 0, which counts as selected, and
// Jazz at index 1. Each kit has a database id and a separate web id; requests to the service carry
// the web id, while the stored selection is the database id.
class DrumKitModelTest : public ModelsTest {
protected:
    void SetUp() override
    {
        ModelsTest::SetUp();
        // The account's Jazz kit under the service's own web id, so that the service accepts it.
        awaitTask(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
        Json jazz = jazzKitJson();
        jazz["id"] = content_ids::jazzKit;
        // Keeps the database id that the insert assigned, for comparison with the stored
        // selection.
        jazzKitId = *awaitTask(DrumKitDatabaseService::insertDrumKits({DrumKitResponse::fromJson(jazz)})).front().id;
        // No kit is selected in this row, so storedSelection starts out empty.
        database->execute("INSERT INTO users (name, email, verified) VALUES ('Drummer', ?, 1)", {content_ids::drummerEmail});

        // The models are created after the rows exist, because they are built from the database.
        user = awaitTask(UserModel::create());
        model = awaitTask(DrumKitModel::create());
        // Clearing the host calls and the request log comes last, so tests see only what they
        // cause themselves.
        fake_host::reset();
        service.clearLog();
    }

    // SQL NULL becomes an empty optional, meaning that no choice was ever written. A users row
    // must exist, since front() is taken unchecked.
    std::optional<std::int64_t> storedSelection()
    {
        const auto value = database->query("SELECT selected_drum_kit_id FROM users").front()["selected_drum_kit_id"];
        return value.is_null() ? std::nullopt : std::optional(value.get<std::int64_t>());
    }

    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : events.events)
            names.push_back(event.name);
        return names;
    }

    static std::string parameter(const analytics::AnalyticsEvent& event, const std::string& name)
    {
        for (const auto& [key, value] : *event.parameters)
            if (key == name)
                return std::get<std::string>(value);
        return "<none>";
    }

    // The load state at each notification, with the host calls made by then.
    struct Notification {
        DrumKitSelection selection;
        size_t hostCalls;
    };
    // Storing the number of host calls with each notification lets a test check the order between
    // the two. The caller keeps the returned subscription while it wants records.
    runtime::Subscription recordNotifications()
    {
        return model->addListener([this] { notifications.push_back({model->drumKitSelection(), fake_host::calls().size()}); });
    }

    std::int64_t jazzKitId = 0;
    std::shared_ptr<UserModel> user;
    std::shared_ptr<DrumKitModel> model;
    NotesModel notes;
    std::vector<Notification> notifications;
};

// Follows one pick through the whole chain: the database, the host, the listeners, the service and
// the event log.
TEST_F(DrumKitModelTest, PickedPresetIsStoredLoadedIntoTheHostSentToTheServiceAndLogged)
{
    ASSERT_EQ(model->drumKits().size(), 2u);
    ASSERT_EQ(model->selectedDrumKit()->name, "Standard");
    model->setPendingPresetIndex(1);
    model->willLoadDrumKit();
    // Subscribes after willLoadDrumKit, so the notifications recorded come from donePreloading
    // onwards.
    const auto subscription = recordNotifications();

    awaitTask(model->donePreloading(*user, notes));

    EXPECT_EQ(storedSelection(), jazzKitId);
    EXPECT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
    // The host must receive the texts that the database yields for the new selection, which shows
    // that the choice was stored before the sounds and pads were read.
    EXPECT_EQ(hostCalls("loadInstruments").front().texts.front(), awaitTask(LibraryDatabaseService::getSelectedLibrarySounds()));
    EXPECT_EQ(hostCalls("setupDrumKit").front().texts.front(), awaitTask(DrumKitDatabaseService::getSelectedDrumKit()));
    EXPECT_THAT(hostCalls("setReverbDryWet").front().doubles, ElementsAre(0.15));
    ASSERT_FALSE(notifications.empty());
    // Looks for the first notification in the loading state. By then the instruments, the kit and
    // the reverb must have reached the host, which makes three calls.
    const auto loading = std::find_if(notifications.begin(), notifications.end(),
                                      [](const Notification& n) { return n.selection == DrumKitSelection::loading; });
    ASSERT_NE(loading, notifications.end());
    EXPECT_EQ(loading->hostCalls, 3u) << "loading starts once the host has the kit";

    EXPECT_THAT(requestLines(), ElementsAre("PUT /users/self/drumkit"));
    // The body carries the web id, not the database id in jazzKitId.
    EXPECT_EQ(service.requests().front().json(), Json({{"id", content_ids::jazzKit}}));

    ASSERT_THAT(eventNames(), ElementsAre("drum_preset_changed"));
    EXPECT_EQ(parameter(events.events.front(), "from"), "Standard");
    EXPECT_EQ(parameter(events.events.front(), "to"), "Jazz");
    // The preset name may reach the notes model after the awaited task has ended, so the test
    // waits for it.
    ASSERT_TRUE(settleUntil([&] { return notes.presetName() == std::optional<std::string>("Jazz"); }));
    EXPECT_EQ(model->selectedDrumKitId(), jazzKitId);
    EXPECT_EQ(model->drumKitSelection(), DrumKitSelection::loading) << "until the host reports 1.0";
}

// Each report notifies at once and again after the frame: 0.999 accounts for notifications 1 and
// 2, and 1.0 brings the total to 4. Only the frame after 1.0 changes the state to loaded.
TEST_F(DrumKitModelTest, LoadEndsOnlyWithTheReportOfOneAfterTheFrame)
{
    model->startLoadingDrumKit();
    int notified = 0;
    // Subscribed after loading has started, so that step is not part of the count.
    const auto subscription = model->addListener([&] { ++notified; });

    model->drumKitLoaded(0.999);
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(model->progress(), 0.999);
    manual.frame();
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(model->drumKitSelection(), DrumKitSelection::loading);

    model->drumKitLoaded(1.0);
    EXPECT_EQ(model->drumKitSelection(), DrumKitSelection::loading) << "not before the frame";
    manual.frame();
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(model->drumKitSelection(), DrumKitSelection::loaded);
}

TEST_F(DrumKitModelTest, ChangeThatSendsNothingReturnsToLoaded)
{
    // A kit the database does not have: the store finds no kit with its web id.
    DrumKit stranger;
    stranger.id = 40;
    stranger.name = "Stranger";
    stranger.presetId = 7;
    stranger.backendId = 999;
    // The model holds the kit and has it selected, while the database knows nothing of it. The
    // mismatch makes the change end without anything to send.
    DrumKitModel lonely({stranger}, {}, 40);
    lonely.setPendingPresetIndex(0);
    lonely.willLoadDrumKit();

    awaitTask(lonely.donePreloading(*user, notes));

    // Without host calls no progress report would ever arrive, so the model itself has to leave
    // the loading state.
    EXPECT_EQ(lonely.drumKitSelection(), DrumKitSelection::loaded);
    EXPECT_TRUE(fake_host::calls().empty());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(DrumKitModelTest, FailingDatabaseStepReturnsToLoadedAndFailsTheChange)
{
    // Removing the table makes a later database step fail after the change has begun.
    database->execute("DROP TABLE samples");
    model->setPendingPresetIndex(1);
    model->willLoadDrumKit();

    const auto failure = awaitTaskFailure(model->donePreloading(*user, notes));

    ASSERT_TRUE(failure != nullptr);
    // The error reaches the caller, and the state is back to loaded as well, so the model does not
    // wait for a report that cannot come.
    EXPECT_EQ(model->drumKitSelection(), DrumKitSelection::loaded);
    EXPECT_TRUE(hostCalls("setupDrumKit").empty());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(DrumKitModelTest, PresetIndexOutsideTheKitsFailsBeforeAnythingIsStored)
{
    // There are two kits, at index 0 and 1, so 2 is the first index past the end.
    const auto failure = awaitTaskFailure(model->setDrumKitPreset(2, *user, notes));
    EXPECT_THROW(std::rethrow_exception(failure), std::out_of_range);
    EXPECT_EQ(storedSelection(), std::nullopt);
    EXPECT_TRUE(fake_host::calls().empty());
}

TEST_F(DrumKitModelTest, SelectedLoadedPresetIsNotLoadedAgainUnlessTheJazzAdjustmentChanges)
{
    // Index 0 is already selected and loaded without the adjustment, so the call ends before it
    // reaches the host or the service.
    awaitTask(model->setDrumKitPreset(0, *user, notes));
    EXPECT_TRUE(fake_host::calls().empty());
    EXPECT_TRUE(service.requests().empty());

    // The last argument asks for the jazz adjustment. It differs from the current setting, which
    // is enough to load the same preset again.
    awaitTask(model->setDrumKitPreset(0, *user, notes, true));
    EXPECT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
    EXPECT_TRUE(model->adjustedJazzKit());
}

TEST_F(DrumKitModelTest, GridPickAfterAJazzSongLoadsThePlainKit)
{
    awaitTask(model->setDrumKitPreset(1, *user, notes, true));
    ASSERT_TRUE(model->adjustedJazzKit());
    // Copies the adjusted pad text before the reset below clears the recorded calls.
    const auto adjustedPads = hostCalls("setupDrumKit").back().texts.front();
    fake_host::reset();

    model->setPendingPresetIndex(1);
    model->willLoadDrumKit();
    awaitTask(model->donePreloading(*user, notes));

    EXPECT_FALSE(model->adjustedJazzKit());
    EXPECT_EQ(hostCalls("setupDrumKit").front().texts.front(), awaitTask(DrumKitDatabaseService::getSelectedDrumKit(false)));
    // Shows that the adjusted and the plain text really differ; otherwise the comparison above
    // would prove little.
    EXPECT_NE(hostCalls("setupDrumKit").front().texts.front(), adjustedPads);
    ASSERT_TRUE(settleUntil([&] { return model->drumKitItems().size() == 4; })) << "the Jazz kit's parts without the adjustment";
}

// Without a pending index there is nothing to apply, so neither the host nor the service is
// contacted.
TEST_F(DrumKitModelTest, DonePreloadingWithoutAPickDoesNothing)
{
    awaitTask(model->donePreloading(*user, notes));
    EXPECT_TRUE(fake_host::calls().empty());
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(DrumKitModelTest, HandednessForAllKitsIsWrittenEverywhereAndUploadedWithNullsForTheRest)
{
    int notified = 0;
    const auto subscription = model->addListener([&] { ++notified; });

    // The second argument extends the change to every kit. Settings that are not in the map stay
    // untouched.
    awaitTask(model->applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, true));

    EXPECT_EQ(database->query("SELECT COUNT(*) AS n FROM drum_kits WHERE left_handed = 1").front()["n"], 2);
    for (const auto& kit : model->drumKits())
        EXPECT_EQ(kit.leftHanded, 1) << kit.name;
    EXPECT_TRUE(model->leftHanded());
    EXPECT_EQ(notified, 2) << "once per kit";
    // Handedness changes the pads but not the sounds, so the host gets the kit again without the
    // instruments being reloaded.
    ASSERT_THAT(hostCallNames(), ElementsAre("setupDrumKit"));
    EXPECT_EQ(hostCalls("setupDrumKit").front().texts.front(), awaitTask(DrumKitDatabaseService::getSelectedDrumKit()));
    // One request covers both kits: it names the selected kit's web id, 11, and applyToAll does
    // the rest. Null marks a setting that is not being changed.
    EXPECT_THAT(requestLines(), ElementsAre("PUT /drumkits/11/settings?applyToAll=true"));
    EXPECT_EQ(
        service.requests().front().json(),
        Json({{"leftHanded", true}, {"useHiHatGesture", nullptr}, {"useSnareGesture", nullptr}, {"useRideGesture", nullptr}}));
}

TEST_F(DrumKitModelTest, GesturesForTheSelectedKitOnlyChangeThatKit)
{
    awaitTask(
        model->applyDrumKitSetting({{DrumKitSettingType::hiHatGesture, true}, {DrumKitSettingType::rideGesture, false}}, false));

    // Sorting by id puts Standard in row 0 and Jazz in row 1, the same order as the model's list.
    const auto rows = database->query("SELECT id, use_hi_hat_gesture FROM drum_kits ORDER BY id");
    EXPECT_EQ(rows[0]["use_hi_hat_gesture"], 1);
    EXPECT_EQ(rows[1]["use_hi_hat_gesture"], 0);
    EXPECT_EQ(model->drumKits()[0].useHiHatGesture, 1);
    EXPECT_EQ(model->drumKits()[1].useHiHatGesture, 0);
    EXPECT_THAT(requestLines(), ElementsAre("PUT /drumkits/11/settings?applyToAll=false"));
    // False and null mean different things: the ride gesture is switched off, while handedness and
    // the snare gesture are left as they are.
    EXPECT_EQ(
        service.requests().front().json(),
        Json({{"leftHanded", nullptr}, {"useHiHatGesture", true}, {"useSnareGesture", nullptr}, {"useRideGesture", false}}));
}

TEST_F(DrumKitModelTest, SettingsChangedOfflineStayLocalAndAreQueued)
{
    goOffline();
    awaitTask(model->applyDrumKitSetting({{DrumKitSettingType::snareGesture, true}}, false));

    // The change stays in the model although the upload failed.
    EXPECT_EQ(model->drumKits()[0].useSnareGesture, 1);
    ASSERT_EQ(count("failed_requests"), 1);
    // The queued row keeps the full path with its query and the account it belongs to, so the
    // request can be repeated later for the right user.
    const auto row = database->query("SELECT type, url, account FROM failed_requests").front();
    EXPECT_EQ(row["type"], static_cast<int>(FailedRequestType::updateDrumKit));
    EXPECT_EQ(row["url"], "/drumkits/11/settings?applyToAll=false");
    EXPECT_EQ(row["account"], content_ids::drummerEmail);
}

TEST_F(DrumKitModelTest, ChangesTheServiceAcceptedLeaveNothingQueued)
{
    model->setPendingPresetIndex(1);
    awaitTask(model->donePreloading(*user, notes));
    awaitTask(model->applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, true));
    // After the pick, the settings request names kit 12, the web id of Jazz, so settings follow
    // the new selection.
    EXPECT_THAT(requestLines(), ElementsAre("PUT /users/self/drumkit", "PUT /drumkits/12/settings?applyToAll=true"));
    EXPECT_EQ(count("failed_requests"), 0);
}

// The player picks a kit and the app is killed the moment the choice is written: the next start
// finds the choice and its request together, and the service gets it before anything is fetched.
TEST_F(DrumKitModelTest, AKitChoiceKilledTheMomentItIsWrittenIsNotLost)
{
    // A real process is needed here, since only a kill stops the work at that point without
    // destructors or later steps running.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child's own connection: one inherited across fork must not be used.
        DatabaseHandler::closeForTesting();
        DatabaseHandler::setupDatabaseNow();
        (void)model->setDrumKitPreset(1, *user, notes);
        // Keeps the child out of the rest of the test until the kill. The loop is there because
        // pause returns after a handled signal.
        for (;;)
            pause();
    }
    // The parent watches the database through its own connection for up to ten seconds and goes on
    // as soon as the choice is visible.
    const bool written = pumpMessagesUntil([&] { return storedSelection() == jazzKitId; }, 10000);
    ::kill(child, SIGKILL);
    // Waiting reaps the child, so it is certainly gone before the queue is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the kill and the wait, so a failure leaves no child process behind.
    ASSERT_TRUE(written) << "the child did not store the choice";

    // The next start.
    const auto queued = database->query("SELECT method, url, body, account FROM failed_requests");
    // Exactly one row must exist: the selection became visible, so its request must be visible
    // too.
    ASSERT_EQ(queued.size(), 1u) << "the choice was written without its request";
    EXPECT_EQ(queued[0]["body"], Json({{"id", content_ids::jazzKit}}).dump());
    awaitTask(SyncApiService::syncFailedRequests());
    std::optional<std::int64_t> onService;
    // Copies the service's selection into a local variable so that it can be compared outside the
    // callback.
    service.withContent(
        [&](ServiceContent& content) { onService = content.findUser(content_ids::drummerEmail)->selectedDrumKitId; });
    EXPECT_EQ(onService, content_ids::jazzKit);
    EXPECT_EQ(count("failed_requests"), 0);
    // The fetch follows the sync on purpose. The service already holds the web id of Jazz by then,
    // and the stored selection must still be the matching database id.
    awaitTask(UserApiService::getUser(*user, model.get(), &notes));
    EXPECT_EQ(storedSelection(), jazzKitId) << "the fetched account holds the choice";
}

// Fills in only the fields that the pad number test depends on. The note defaults to 0.
DrumKitItem part(std::int64_t padId, const std::string& padType, std::int64_t midiNote = 0)
{
    DrumKitItem item;
    item.padId = padId;
    item.padType = padType;
    item.midiNote = midiNote;
    return item;
}

// A pad number is ten times the number of the pad type (Foot 0, HandRow1 1, HandRow2 2) plus the
// place of the pad id within that type. The Foot ids 5, 2 and 9 sort to 2, 5, 9, so id 5 gets 1,
// id 2 gets 0 and id 9 gets 2. Id 7 is alone in HandRow2 and gets 20.
TEST(DrumKitPadNumbers, CountWithinThePadTypeByIdPlusTenTimesItsNumber)
{
    const std::vector<DrumKitItem> items = {
        part(5, "Foot", 36),     part(2, "Foot", 44),     part(9, "Foot", 41),     part(7, "HandRow2", 49),
        part(3, "HandRow1", 38), part(3, "HandRow1", 37), part(4, "HandRow1", 42),
    };
    const DrumKitModel model({}, items, std::nullopt);
    // Items 4 and 5 share pad id 3 and therefore the number 10, so the next id in that row gets
    // 11, not 12.
    const struct {
        size_t item;
        int padNumber;
    } cases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 20}, {4, 10}, {5, 10}, {6, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(model.getPadId(items[c.item]), c.padNumber) << "item " << c.item;

    EXPECT_EQ(model.getMidiNoteFromPadId(20), 49);
    EXPECT_EQ(model.getMidiNoteFromPadId(10), 38) << "the first part with that number";
    // HandRow1 has two distinct ids, numbered 10 and 11, so 12 belongs to no part and gives an
    // empty optional.
    EXPECT_EQ(model.getMidiNoteFromPadId(12), std::nullopt);
}

TEST(DrumKitSelectionFallback, NoKitsOrNoSelectionFallBackToPresetOneThenIdOne)
{
    const DrumKitModel empty({}, {}, std::nullopt);
    // With no kits the id falls back to 1, although no kit with that id exists; selectedDrumKit
    // stays empty and leftHanded is false.
    EXPECT_EQ(empty.selectedDrumKitId(), 1);
    EXPECT_FALSE(empty.selectedDrumKit().has_value());
    EXPECT_FALSE(empty.leftHanded());

    DrumKit second;
    second.id = 7;
    second.presetId = 1;
    second.leftHanded = 1;
    DrumKitModel withPresetOne({second}, {}, std::nullopt);
    // Without a stored selection, the kit with preset id 1 is used, and its database id 7 is
    // returned.
    EXPECT_EQ(withPresetOne.selectedDrumKitId(), 7);
    EXPECT_TRUE(withPresetOne.leftHanded());
    // An explicit id is kept even when no kit in the list has it, so callers must expect an empty
    // selectedDrumKit.
    withPresetOne.setSelectedDrumKitId(3);
    EXPECT_EQ(withPresetOne.selectedDrumKitId(), 3);
    EXPECT_FALSE(withPresetOne.selectedDrumKit().has_value());
}

// Names match only in full and with the same case: "hihat" and "HiHat Open" give no kind.
TEST(DrumKitItemKinds, ExactNamesGiveKindsWithTheirLaneColoursAndIcons)
{
    EXPECT_EQ(itemTypeOfName("HiHat"), DrumKitItemType::hiHat);
    EXPECT_EQ(itemTypeOfName("Low Floor Tom"), DrumKitItemType::lowFloorTom);
    EXPECT_EQ(itemTypeOfName("hihat"), std::nullopt);
    EXPECT_EQ(itemTypeOfName("HiHat Open"), std::nullopt);
    EXPECT_EQ(contentOf(DrumKitItemType::crash1).color, 0xFF7F7FDDu);
    // The asset name is a C string, so its characters are compared, not its address.
    EXPECT_STREQ(contentOf(DrumKitItemType::lowFloorTom).assetName, "low-floor-tom");
}

}  // namespace
}  // namespace kelvanto::testing
