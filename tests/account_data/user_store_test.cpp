// The user store on a real database file: the users row from the web service's user body with
// its kit id made local, registration, the player's kit choice reaching the host, and the
// sign-out reset, which leaves nothing of the account readable in the file.
#include "account_test_support.h"
#include "stores/store_fixtures.h"

#include "services/api/api_client.h"
#include "services/database/library_database_service.h"
#include "services/images/network_image_cache.h"
#include "services/songs/song_file_cache.h"
#include "support/database_file_bytes.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Service = UserDatabaseService;

Json userBody(std::optional<std::int64_t> selectedDrumKitId, const std::string& name = "Ada")
{
    return {
        {"username", "ada"},
        {"name", name},
        {"email", "ada@example.com"},
        {"verified", true},
        {"timeCreated", "2023-05-01T09:30:00.125Z"},
        {"profileThumbnailUrl", nullptr},
        {"profilePictureUrl", "https://pictures.example.com/ada.jpg"},
        {"selectedDrumKitId", selectedDrumKitId ? Json(*selectedDrumKitId) : Json(nullptr)},
        {"favouriteColour", "ignored"},
    };
}

// Keeps the two kinds of kit id apart for the tests: request bodies and kit choices carry the web
// id (22 for Jazz), while the users row and the holders carry the local id that importJazzKit
// returns.
class UserStoreTest : public AccountDataTest {
protected:
    // The account's Jazz library and kit (web id 22, preset 2) as sign-in stores them; gives the
    // kit's local id.
    std::int64_t importJazzKit()
    {
        awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
        // The id handed back is the one the database gave the kit, which is what
        // selected_drum_kit_id must hold after a body or a choice naming web id 22.
        return *awaitResult(DrumKitDatabaseService::insertDrumKits({DrumKitResponse::fromJson(jazzKitJson())})).front().id;
    }

    // Uses EXPECT because a function that returns a value cannot contain a gtest ASSERT. With no
    // row the test is marked failed and gets an empty map; with several it is marked failed and
    // gets the first.
    ColumnMap onlyUserRow()
    {
        const auto rows = database->query("SELECT * FROM users");
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? ColumnMap() : rows.front();
    }

    // What the host must receive for the kit selected in the database now.
    struct HostKit {
        std::string instruments;
        std::string pads;
    };
    // Reads the selection through the same services as the code under test, so it must be called
    // while the database holds the selection to compare with: after a choice is stored, or before
    // an action that should leave the selection alone.
    HostKit expectedHostKit(bool adjustedJazzKit = false)
    {
        return {awaitResult(LibraryDatabaseService::getSelectedLibrarySounds(adjustedJazzKit)),
                awaitResult(DrumKitDatabaseService::getSelectedDrumKit(adjustedJazzKit))};
    }

    void expectHostLoaded(const HostKit& kit)
    {
        // The names and their order are asserted before the calls are indexed, since calls[2]
        // would be out of range on a shorter list. The assertion leaves this helper, not the test
        // that called it. Calls count from the last fake_host::reset, so a caller resets just
        // before the step it examines.
        ASSERT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
        const auto& calls = fake_host::calls();
        EXPECT_EQ(calls[0].texts, std::vector<std::string>{kit.instruments});
        EXPECT_EQ(calls[1].texts, std::vector<std::string>{kit.pads});
        EXPECT_EQ(calls[2].doubles, std::vector<double>{DrumKitDatabaseService::reverbWetDryValue});
    }
};

TEST_F(UserStoreTest, SignedOutHasNoStoredUser)
{
    // An empty users table is an ordinary answer, nullopt, and not a failed task.
    EXPECT_EQ(awaitResult(Service::getUserFromDatabase()), std::nullopt);
}

// One body gives three views of the selection. For web id 22 the returned user says 22, while the
// row and the holder say the local id and preset 2 is selected. For 999 the returned user still
// says 999, the row holds NULL and the holder shows preset 1.
TEST_F(UserStoreTest, UserBodyStoresTheLocalKitIdAndReturnsTheWebOne)
{
    const auto jazzKitId = importJazzKit();
    struct Case {
        const char* what;
        std::optional<std::int64_t> webKitId;
        std::optional<std::int64_t> storedKitId;
        const char* presetName;
    };
    const std::vector<Case> cases{
        {"a stored kit's web id becomes its local id", 22, jazzKitId, "Jazz"},
        {"a web id no stored kit has stores NULL and the holder falls back to preset 1", 999, std::nullopt, "Standard"},
        {"no selected kit stores NULL", std::nullopt, std::nullopt, "Standard"},
    };
    for (const auto& c : cases) {
        // Without a row, each case goes through the insert rather than the update. The holders are
        // not reset: the second case has to change Jazz to Standard, and the third begins with
        // Standard already shown.
        database->deleteRows("users");
        const auto user =
            awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, userBody(c.webKitId)));

        EXPECT_EQ(user.selectedDrumKitId, c.webKitId) << c.what;
        // The returned user mirrors the service's body, which has no local row id; the holder's
        // user below is the one read from the table.
        EXPECT_EQ(user.id, std::nullopt) << c.what;
        const auto row = onlyUserRow();
        // Both arms are wrapped in ColumnMap so that the ternary has one type, and
        // ColumnMap(nullptr) is the value a NULL column compares equal to.
        EXPECT_EQ(row["selected_drum_kit_id"], c.storedKitId ? ColumnMap(*c.storedKitId) : ColumnMap(nullptr)) << c.what;
        // The holders are filled through the message loop, so it is pumped until the new preset's
        // name arrives before their other values are read.
        ASSERT_TRUE(pumpMessagesUntil([&] { return notesHolder.presetName == c.presetName; })) << c.what;
        ASSERT_TRUE(userHolder.user.has_value()) << c.what;
        EXPECT_EQ(userHolder.user->selectedDrumKitId, c.storedKitId) << c.what << ": the holder gets the stored row";
        EXPECT_EQ(drumKitHolder.selected->presetId, c.storedKitId ? 2 : 1) << c.what;
    }
}

TEST_F(UserStoreTest, UserBodyInsertsTheRowOnceAndUpdatesItAfterwards)
{
    // The kit and notes holders may be null: the row is still written and the user holder still
    // updated, as the checks at the end show.
    const auto first = awaitResult(Service::handleUserResponse(userHolder, nullptr, nullptr, userBody(std::nullopt, "Ada")));
    // Kept for comparison after the second body. A second row would fail the single-row check in
    // onlyUserRow, and a row replaced under another id would fail the id check.
    const auto firstId = onlyUserRow()["id"];
    EXPECT_EQ(first.verified, 1);
    EXPECT_EQ(first.timeCreated, DateTime::parse("2023-05-01T09:30:00.125Z"));

    awaitResult(Service::handleUserResponse(userHolder, nullptr, nullptr, userBody(std::nullopt, "Ada Lovelace")));

    const auto row = onlyUserRow();
    EXPECT_EQ(row["id"], firstId);
    EXPECT_EQ(row["name"], "Ada Lovelace");
    EXPECT_EQ(row["profile_thumbnail_url"], nullptr);
    EXPECT_EQ(row["profile_picture_url"], "https://pictures.example.com/ada.jpg");
    // The parsed time is stored as text again, and the milliseconds and the Z must survive: .125
    // in the body is .125 in the column.
    EXPECT_EQ(row["time_created"], "2023-05-01T09:30:00.125Z");
    ASSERT_TRUE(pumpMessagesUntil([&] { return userHolder.user && userHolder.user->name == "Ada Lovelace"; }));
    EXPECT_EQ(awaitResult(Service::getUserFromDatabase())->name, "Ada Lovelace");
}

TEST_F(UserStoreTest, MalformedUserBodyFailsBeforeAnythingIsWritten)
{
    auto body = userBody(22);
    // The key is removed altogether, not set to null. The error must name the type and the field,
    // and the checks after it show that the body is parsed in full before the table or the holder
    // is touched.
    body.erase("email");
    EXPECT_THAT(awaitFailure(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, body)),
                HasSubstr("UserResponse.email"));
    EXPECT_EQ(count("users"), 0);
    EXPECT_EQ(userHolder.notifications, 0);
}

TEST_F(UserStoreTest, RegistrationStoresTheNewUserInPlaceOfAnEarlierOne)
{
    // Two registrations in a row, unverified and then verified. onlyUserRow fails if the second is
    // added beside the first, so the row must be replaced.
    for (const bool verified : {false, true}) {
        const auto name = verified ? "Second" : "First";
        EXPECT_EQ(awaitResult(Service::insertUser({{"email", "x@example.com"}, {"verified", verified}}, name, "x@example.com")),
                  verified);
        const auto row = onlyUserRow();
        EXPECT_EQ(row["name"], name) << "the stored user is the newest registration";
        EXPECT_EQ(row["verified"], verified ? 1 : 0);
        EXPECT_EQ(row["selected_drum_kit_id"], nullptr);
        EXPECT_EQ(row["username"], nullptr);
        // Neither the response nor the arguments carry a time, so the store supplies one itself;
        // the test can check that it parses but not its value.
        ASSERT_TRUE(row["time_created"].is_string());
        EXPECT_TRUE(DateTime::parse(row["time_created"].get<std::string>()).has_value());
    }

    // A response without the verified flag is refused before the stored user is replaced, so
    // "Second" is still there afterwards.
    EXPECT_THAT(awaitFailure(Service::insertUser({{"email", "x@example.com"}}, "Third", "x@example.com")),
                HasSubstr("RegisterResponse.verified"));
    EXPECT_EQ(onlyUserRow()["name"], "Second");
}

TEST_F(UserStoreTest, KitChoiceIsStoredAndLoadedIntoTheHost)
{
    const auto jazzKitId = importJazzKit();
    awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, userBody(std::nullopt)));
    // Storing the body already loaded a kit into the host. Those calls are dropped so that the
    // three expected below come from the choice alone.
    fake_host::reset();

    // The choice names the web id 22, yet the row must end up with the local id. The final true
    // asks for the adjusted kit, so the expected texts are built with true as well.
    awaitResult(Service::updateUserDrumKit(userHolder, drumKitHolder, notesHolder, {.id = 22}, true));

    EXPECT_EQ(onlyUserRow()["selected_drum_kit_id"], jazzKitId);
    expectHostLoaded(expectedHostKit(true));
    // The expected texts come from the same services that produced the sent ones, so a fault
    // common to both would go unseen; this fixed note number ties the comparison to a known value.
    EXPECT_THAT(fake_host::calls()[1].texts.front(), HasSubstr("\"note_normal\":41")) << "the adjusted Jazz kit";
    ASSERT_TRUE(pumpMessagesUntil([&] { return notesHolder.presetName == "Jazz"; }));
    EXPECT_EQ(drumKitHolder.selections.back(), jazzKitId);
}

TEST_F(UserStoreTest, KitChoiceIsStoredTogetherWithItsRequestOrNotAtAll)
{
    const auto jazzKitId = importJazzKit();
    awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, userBody(std::nullopt)));

    awaitResult(Service::updateUserDrumKit(userHolder, drumKitHolder, notesHolder, {.id = 22}));
    EXPECT_EQ(onlyUserRow()["selected_drum_kit_id"], jazzKitId);
    // The queued body keeps web id 22 for the service, although the users row has just received
    // the local id. The account column records whose change it is.
    EXPECT_EQ(
        database->query("SELECT method, url, body, account FROM failed_requests"),
        (std::vector<ColumnMap>{
            {{"method", "PUT"}, {"url", "/users/self/drumkit"}, {"body", R"({"id":22})"}, {"account", "ada@example.com"}}}));

    // A queue that cannot take the request: the choice is not kept either.
    database->execute("DELETE FROM failed_requests");
    // Takes back the first choice, so that a NULL at the end can be told apart from a value left
    // over from before.
    database->execute("UPDATE users SET selected_drum_kit_id = NULL");
    // ABORT undoes the failing statement but leaves the surrounding transaction open with its
    // earlier changes. The kit choice therefore disappears only if the service rolls the whole
    // transaction back.
    database->execute("CREATE TRIGGER full_queue BEFORE INSERT ON failed_requests BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THAT(awaitFailure(Service::updateUserDrumKit(userHolder, drumKitHolder, notesHolder, {.id = 22})),
                HasSubstr("disk full"));
    EXPECT_EQ(onlyUserRow()["selected_drum_kit_id"], nullptr);
    EXPECT_EQ(count("failed_requests"), 0);
}

TEST_F(UserStoreTest, TheAccountsQueuedChangesFollowItsNewAddress)
{
    // Puts the old address in place; without it the later body would be a first sign-in and not a
    // change of address.
    awaitResult(Service::handleUserResponse(userHolder, nullptr, nullptr, userBody(std::nullopt)));
    database->execute("INSERT INTO failed_requests (url, method, type, account) VALUES ('/users/self/drumkit', 'PUT', 1, ?)",
                      {"ada@example.com"});
    // A row of another account, which must keep its address when the first row's is rewritten.
    database->execute("INSERT INTO failed_requests (url, method, type, account) VALUES ('/users/self/drumkit', 'PUT', 1, ?)",
                      {"someone@example.com"});

    auto body = userBody(std::nullopt);
    body["email"] = "ada@lovelace.example.com";
    awaitResult(Service::handleUserResponse(userHolder, nullptr, nullptr, body));

    // Sorting by id gives insertion order, which SQL does not promise otherwise, so the two
    // expected rows can be compared by position.
    EXPECT_EQ(database->query("SELECT account FROM failed_requests ORDER BY id"),
              (std::vector<ColumnMap>{{{"account", "ada@lovelace.example.com"}}, {{"account", "someone@example.com"}}}));
}

TEST_F(UserStoreTest, KitChoiceOfAnUnknownWebIdChangesNothing)
{
    importJazzKit();
    awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, userBody(std::nullopt)));
    fake_host::reset();
    // Taken after the set-up, which has notified the holder already; an unknown kit must add
    // nothing to this count.
    const auto notificationsBefore = userHolder.notifications;

    // The result is false when no request went out. Kit 404 has no local row, so there is nothing
    // to store, send or load.
    EXPECT_FALSE(awaitResult(Service::updateUserDrumKit(userHolder, drumKitHolder, notesHolder, {.id = 404})))
        << "nothing was sent";

    EXPECT_EQ(onlyUserRow()["selected_drum_kit_id"], nullptr);
    EXPECT_TRUE(fake_host::calls().empty());
    EXPECT_EQ(userHolder.notifications, notificationsBefore);
}

TEST_F(UserStoreTest, KitChoiceWhileSignedOutLoadsTheBuiltInKit)
{
    importJazzKit();
    // Taken before the choice, while nothing is selected. Kit 22 is in the database, so loading
    // the built-in one is due to the missing user row and not to a missing kit.
    const auto builtIn = expectedHostKit();

    awaitResult(Service::updateUserDrumKit(userHolder, drumKitHolder, notesHolder, {.id = 22}));

    EXPECT_EQ(count("users"), 0);
    expectHostLoaded(builtIn);
    ASSERT_TRUE(pumpMessagesUntil([&] { return notesHolder.presetName.has_value(); }));
    EXPECT_EQ(drumKitHolder.selected->id, 1);
    EXPECT_FALSE(userHolder.user.has_value());
}

class SignOutResetTest : public UserStoreTest {
protected:
    // A signed-in account with its own kit, courses and preferences, plus the rows and keys that
    // are not the account's.
    void signIn()
    {
        // Checked at the start so that a token set found later can only be the one written next.
        ASSERT_TRUE(awaitResult(secureStore.holdsAny(platform::tokenStringKey)) == false);
        awaitResult(secureStore.write(platform::tokenStringKey, ApiClient::instance().baseUrl(),
                                      R"({"accessToken":"a","refreshToken":"r"})"));
        awaitResult(preferences->setBool("didConnectToDevices", true));
        awaitResult(preferences->setDeviceName("AA:BB", "Left stick"));
        importJazzKit();
        awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, userBody(22)));
        // Parents go in before children: chapter 10 names course 1, and difficulty 100 names
        // chapter 10.
        database->execute("INSERT INTO courses (id, title, description, summary, level, chapter_count) "
                          "VALUES (1, 'Basics', 'd', 's', 1, 1)");
        database->execute("INSERT INTO chapters (id, level, title, description, bpm, time_signatures, song_title, artist, "
                          "course_id) VALUES (10, 1, 't', 'd', 90, '4/4', 's', 'a', 1)");
        database->execute("INSERT INTO difficulties (id, unlocked, difficulty, chapter_id) VALUES (100, 1, 'Basic', 10)");
        database->execute("INSERT INTO assignments (device_name, assignment_part_id, midi_note) VALUES ('TD-17', 1, 36)");
        database->execute("INSERT INTO failed_requests (url, method, body, type) "
                          "VALUES ('/users/self/drumkit', 'PUT', '{\"id\":22}', 0)");
        // Waits until the sign-in has reached the holders; a late Jazz update could otherwise
        // arrive in the middle of the reset under test.
        ASSERT_TRUE(pumpMessagesUntil([&] { return notesHolder.presetName == "Jazz"; }));
    }

    void expectSignedOut()
    {
        EXPECT_EQ(count("users"), 0);
        // One kit and one library remain, the seeded ones: the imported Jazz kit and library are
        // gone with the account.
        EXPECT_EQ(count("drum_kits"), 1);
        EXPECT_EQ(count("libraries"), 1);
        EXPECT_EQ(count("courses") + count("chapters") + count("difficulties"), 0);
        EXPECT_EQ(count("assignments"), 1) << "electronic kit assignments belong to the device, not the account";
        EXPECT_EQ(count("failed_requests"), 1) << "the account's unsent changes wait for its next sign-in";
        // An engaged optional holding an empty map: the client answers that there are no token
        // headers, which is not the same as giving no answer (nullopt).
        EXPECT_EQ(ApiClient::instance().tokenHeaders(), std::optional<HeaderMap>(HeaderMap{}));
        EXPECT_FALSE(preferences->containsKey("didConnectToDevices"));
        EXPECT_EQ(preferences->deviceName("AA:BB"), std::nullopt);
        EXPECT_FALSE(awaitResult(secureStore.holdsAny(platform::tokenStringKey)));
        EXPECT_FALSE(userHolder.user.has_value());
        ASSERT_TRUE(drumKitHolder.selected.has_value());
        EXPECT_EQ(drumKitHolder.selected->id, 1);
        // Needs a fake_host::reset just before the sign-out, because exactly one load of the
        // built-in kit is accepted.
        expectHostLoaded(expectedHostKit());
    }
};

TEST_F(SignOutResetTest, EmptiesTheAccountAndLoadsTheBuiltInKitEvenTwice)
{
    // The account's pictures as the picture cache keeps them: decoded in memory and on disk.
    NetworkImageCache::Settings pictureSettings;
    pictureSettings.folder = std::filesystem::path(folder.getFullPathName().toStdString()) / "images";
    ScopedNetworkImageCache pictures(pictureSettings);
    const std::string profilePicture = "https://pictures.example.com/users/22/profile.jpg";
    // The memory half of the cache. The disk half is written below under the name the cache itself
    // gives this address; its 100 bytes are no real image, since the file just has to exist.
    pictures.cache().remember(profilePicture, juce::Image(juce::Image::ARGB, 16, 16, true));
    std::filesystem::create_directories(pictureSettings.folder);
    SongFileCache(pictureSettings.folder).write(pictures.cache().fileFor(profilePicture), FileBytes(100, 7));

    signIn();
    // The number of samples in a freshly seeded database. A reseed that did not empty the table
    // first would show 418 after a reset.
    const auto seedSamples = 209;

    for (int run = 0; run < 2; ++run) {
        fake_host::reset();
        // Read again in each run, so each reset must report exactly one data update, including the
        // second, which finds nothing of the account left.
        const auto dataUpdatesBefore = drumKitHolder.dataUpdates;
        awaitResult(Service::clearUserState(userHolder, drumKitHolder));
        SCOPED_TRACE(run == 0 ? "first reset" : "second reset");
        expectSignedOut();
        EXPECT_EQ(pictures.cache().memoryInUse(), 0u);
        // The folder itself must survive: is_empty throws for a path that does not exist.
        EXPECT_TRUE(pumpMessagesUntil([&] { return std::filesystem::is_empty(pictureSettings.folder); }));
        EXPECT_EQ(count("samples"), seedSamples);
        EXPECT_EQ(drumKitHolder.dataUpdates, dataUpdatesBefore + 1);
    }

    // The cleared preferences reached the file, not only memory.
    preferences->flushNow();
    // A second store on the same file reads what was written to disk, where the first could answer
    // from memory.
    platform::PreferenceStore reopened(preferences->file());
    EXPECT_FALSE(reopened.containsKey("didConnectToDevices"));
}

// The emptied rows leave nothing readable behind: not in the file's free space, not in the pages
// as they were at the last checkpoint, not in the log.
TEST_F(SignOutResetTest, LeavesNothingOfTheAccountReadableInTheFileOrItsLog)
{
    signIn();
    const std::vector<std::string> personal = {"ada@example.com", "Augusta Ada King", "pictures.example.com/ada.jpg"};
    // The account's row written again and again, with a checkpoint between as SQLite makes them
    // by itself: versions of its pages in the file and in the log.
    for (int edit = 0; edit < 3; ++edit) {
        awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder,
                                                userBody(22, "Augusta Ada King " + std::to_string(edit))));
        // After the second edit the checkpoint copies the pages into the database file; the third
        // edit then goes to the log. Old versions of the row are thus in both places when the
        // reset begins.
        if (edit == 1)
            database->query("PRAGMA wal_checkpoint");
    }
    // Shows that the search can find all three texts; otherwise an empty result after the reset
    // would prove nothing.
    ASSERT_EQ(textsLeftInDatabaseFiles(database->path(), personal), personal) << "the check finds what is there";

    awaitResult(Service::clearUserState(userHolder, drumKitHolder));
    EXPECT_EQ(count("users"), 0);
    // Deleting a row in SQLite by itself may only mark its space as free, so a row count of 0 does
    // not show that the text is gone. The files' bytes are searched for that reason.
    EXPECT_THAT(textsLeftInDatabaseFiles(database->path(), personal), ::testing::IsEmpty());

    // Signed in and out again: the same.
    awaitResult(Service::handleUserResponse(userHolder, &drumKitHolder, &notesHolder, userBody(22, "Augusta Ada King")));
    awaitResult(Service::clearUserState(userHolder, drumKitHolder));
    EXPECT_THAT(textsLeftInDatabaseFiles(database->path(), personal), ::testing::IsEmpty());
}

// A reseed that fails rolls the tables back as one, and the failure is reported; the sign-in is
// forgotten all the same, since no other step may keep the token set alive.
TEST_F(SignOutResetTest, FailingReseedKeepsTheTablesButForgetsTheSignIn)
{
    signIn();
    // Makes the first sample of the reseed fail, so the test can see whether the emptied tables
    // come back.
    database->executeScript("CREATE TRIGGER refuse_samples BEFORE INSERT ON samples "
                            "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    fake_host::reset();

    EXPECT_THAT(awaitFailure(Service::clearUserState(userHolder, drumKitHolder)), HasSubstr("the disk is full"));

    // The counts from before the reset: one user, and the built-in kit beside Jazz. Tables emptied
    // without a rollback would show no user.
    EXPECT_EQ(count("users"), 1);
    EXPECT_EQ(count("drum_kits"), 2);
    EXPECT_FALSE(awaitResult(secureStore.holdsAny(platform::tokenStringKey)));
    EXPECT_EQ(ApiClient::instance().tokenHeaders(), std::optional<HeaderMap>(HeaderMap{}));
}

// A start that finds no drum kit (a sign-in stopped after emptying the tables) signs the app out
// for real: the preferences and the token set in the stores the app uses are gone.
TEST_F(AccountDataTest, StartWithoutDrumKitClearsThePreferencesAndTheTokenSet)
{
    awaitResult(secureStore.write(platform::tokenStringKey, "https://api.example", "tokens"));
    awaitResult(preferences->setInt("drumKitChangedCount", 3));

    DatabaseHandler::closeForTesting();
    // The first start finds the seeded kit, so it must leave the stores alone. This is the
    // contrast for the second start, which differs just in its emptied tables.
    DatabaseHandler::setupDatabaseNow();
    EXPECT_EQ(preferences->getInt("drumKitChangedCount"), 3) << "a start with a kit keeps them";
    EXPECT_TRUE(awaitResult(secureStore.holdsAny(platform::tokenStringKey)));

    // The tables are emptied while the database is open, then it is closed, so that the next
    // set-up meets a file without a kit.
    DatabaseHandler::deleteTablesNow(*DatabaseHandler::database());
    DatabaseHandler::closeForTesting();
    // The awaited form of the set-up is used here, so the stores can be checked as soon as it
    // completes.
    awaitResult(DatabaseHandler::setupDatabase());

    EXPECT_FALSE(preferences->containsKey("drumKitChangedCount"));
    EXPECT_FALSE(awaitResult(secureStore.holdsAny(platform::tokenStringKey)));
    EXPECT_EQ(count("drum_kits"), 1);
}

}  // namespace
}  // namespace kelvanto::testing
