// The account's endpoints against the test web service over loopback, on a real database file:
// each request as the web service receives it, what its answer stores, the offline queue, and
// the full account download with the host's exports recorded.
#include "account_web_service_test.h"
#include "course_fixtures.h"
#include "stores/store_fixtures.h"

#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/library_api_service.h"
#include "services/api/sync_api_service.h"
#include "services/api/user_api_service.h"
#include "services/database/courses_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/sync_database_service.h"
#include "support/test_web_service.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace ids = content_ids;

// Signs one account in before each test, so that a test can start with the call it is about. The
// helpers compare both ends of a call: what the service recorded and what the database holds
// afterwards.
class AccountEndpointsTest : public AccountWebServiceTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first: signing in needs the running service for its address and
        // tokens, and the client that the base creates.
        AccountWebServiceTest::SetUp();
        signIn(ids::drummerEmail);
    }

    void signIn(const std::string& email)
    {
        // The tokens are stored under the service's base address, in the JSON form the service
        // issues. Calling this again with another email switches the account for the calls that
        // follow.
        awaitResult(secureStore.write(platform::tokenStringKey, service.baseUrl(), service.issueTokens(email).dump()));
        // Waits for the token headers before the test goes on. Signing in leaves no line in the
        // request log: the library test expects its own GET as the only entry.
        awaitResult(ApiClient::instance().getTokenHeaders());
    }

    // "METHOD path?query" of every request the service received, in order.
    std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (const auto& request : service.requests())
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        return lines;
    }

    // Returns a copy, so the result stays valid when the log is cleared. The count is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value; with no request at
    // all an empty record is returned, and the caller's own checks fail instead of reading past
    // the end.
    const RecordedRequest onlyRequest() const
    {
        const auto requests = service.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest{} : requests.front();
    }

    std::vector<ColumnMap> queuedRequests() { return database->query("SELECT url, method, body, type FROM failed_requests"); }

    // Sorted by id, so the result says which rows exist and nothing about the order they were
    // written in. The table name goes into the SQL as it is, so pass only literals.
    std::vector<std::int64_t> storedIds(const std::string& table)
    {
        std::vector<std::int64_t> result;
        for (const auto& row : database->query("SELECT id FROM " + table + " ORDER BY id"))
            result.push_back(row["id"].get<std::int64_t>());
        return result;
    }
};

// ---- the user's own record ----

TEST_F(AccountEndpointsTest, UserCallsSendTheirRequestAndStoreTheAnsweredUser)
{
    using Call = std::function<runtime::Task<void>(UserHolder&, DrumKitHolder*, PresetNameHolder*)>;
    struct Case {
        const char* what;
        Call call;
        const char* method;
        const char* path;
        Json body;  // null: none
    };
    // The order of the cases matters: they all act on the same user of the service, and the checks
    // after the loop rely on the username set by the third case still being there after the
    // fourth.
    const std::vector<Case> cases{
        {"read",
         [](UserHolder& user, DrumKitHolder* kits, PresetNameHolder* notes) -> runtime::Task<void> {
             co_await UserApiService::getUser(user, kits, notes);
         },
         "GET", "/users/self", nullptr},
        {"name only",
         [](UserHolder& user, DrumKitHolder* kits, PresetNameHolder* notes) -> runtime::Task<void> {
             // Built before the await: g++ 12 destroys a braced temporary inside co_await twice.
             const UpdateUserRequest request{.newName = "Ringo"};
             // A field left unset is still sent, as an explicit null: this request becomes
             // {"newName": "Ringo", "newUsername": null}.
             co_await UserApiService::updateUser(user, kits, notes, request);
         },
         "PUT",
         "/users/self",
         {{"newName", "Ringo"}, {"newUsername", nullptr}}},
        {"username only",
         [](UserHolder& user, DrumKitHolder* kits, PresetNameHolder* notes) -> runtime::Task<void> {
             const UpdateUserRequest request{.newUsername = "ringo"};
             co_await UserApiService::updateUser(user, kits, notes, request);
         },
         "PUT",
         "/users/self",
         {{"newName", nullptr}, {"newUsername", "ringo"}}},
        {"picture removed", &UserApiService::removePhoto, "DELETE", "/users/self/profile", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // onlyRequest() expects exactly one entry, so the requests of the previous case have to go
        // first.
        service.clearLog();
        // Without the old row, the user found further down can only have been written by this
        // call's answer.
        database->deleteRows("users");
        awaitResult(c.call(userHolder, &drumKitHolder, &notesHolder));

        const auto request = onlyRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_FALSE(request.header("authentication").empty());
        if (c.body.is_null())
            EXPECT_TRUE(request.body.empty());
        else
            EXPECT_EQ(request.json(), c.body);
        const auto user = awaitResult(UserDatabaseService::getUserFromDatabase());
        // Ends the test here when no row was stored, since the next line reads through the
        // optional.
        ASSERT_TRUE(user.has_value());
        EXPECT_EQ(user->email, ids::drummerEmail);
    }
    // The row was deleted before the last call, so this username comes from the answer to the
    // picture removal, which carries the change made one case earlier.
    EXPECT_EQ(awaitResult(UserDatabaseService::getUserFromDatabase())->username, "ringo");
    EXPECT_EQ(awaitResult(UserDatabaseService::getUserFromDatabase())->profilePictureUrl, std::nullopt);
}

TEST_F(AccountEndpointsTest, PictureGoesAsOneJpegPartAndItsAddressIsStored)
{
    // The length is given because the data holds a zero byte, at which a string built from the
    // pointer alone would stop. Together with the comparison of the received part it shows that
    // binary data arrives unaltered.
    const std::string bytes("\xff\xd8\xff\xe0 not really a picture \x00\x01", 27);
    awaitResult(UserApiService::uploadPhoto(userHolder, &drumKitHolder, &notesHolder, bytes));

    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/users/self/profile");
    EXPECT_THAT(request.header("content-type"), HasSubstr("multipart/form-data"));
    ASSERT_EQ(request.parts.size(), 1u);
    EXPECT_EQ(request.parts[0].name, "picture");
    EXPECT_EQ(request.parts[0].contentType, "image/jpeg");
    // The part is sent without a file name; the service recognises it by its name, "picture", and
    // its content type.
    EXPECT_EQ(request.parts[0].fileName, "");
    EXPECT_EQ(request.parts[0].data, bytes);
    const auto user = awaitResult(UserDatabaseService::getUserFromDatabase());
    // Checks the row and its address together, because the next line reads through both.
    ASSERT_TRUE(user && user->profilePictureUrl);
    EXPECT_FALSE(user->profilePictureUrl->empty());
}

TEST_F(AccountEndpointsTest, ErrorAnswersReachTheCallerAsTheirMessage)
{
    // A scripted answer replaces the service's own for the given method and path. The null holders
    // stand for a caller that has no kit or preset name to update.
    service.scriptError("PUT", "/users/self", 409, "username-exists");
    EXPECT_EQ(errorMessage(UserApiService::updateUser(userHolder, nullptr, nullptr, {.newUsername = "taken"})),
              "username-exists");
    service.scriptError("POST", "/users/self/profile", 413, "file-too-large");
    EXPECT_EQ(errorMessage(UserApiService::uploadPhoto(userHolder, nullptr, nullptr, "big")), "file-too-large");
    // The table was empty after signing in, so a row here would have come from an error answer.
    // The queue stays empty as well: an error is an answer, not a lost connection.
    EXPECT_EQ(count("users"), 0);
    EXPECT_TRUE(queuedRequests().empty());

    service.scriptAnswer("GET", "/users/self", ServiceAnswer::json({{"name", "no other keys"}}));
    // This failure comes from reading the body, and its text names the first field missed. Only a
    // part of the text is compared, because errorMessage() puts a prefix before failures that are
    // not an ErrorResponse.
    EXPECT_THAT(errorMessage(UserApiService::getUser(userHolder, nullptr, nullptr)), HasSubstr("UserResponse.username"))
        << "a body of the wrong shape passes unchanged";
}

TEST_F(AccountEndpointsTest, KitSelectionStoresTheAnswerOnlyWhenItIsExactly200)
{
    // Libraries are fetched before kits because pads refer to the sounds of a library, and the
    // database refuses a pad whose sound it does not have.
    awaitResult(LibraryApiService::getLibraries());
    awaitResult(DrumKitApiService::getDrumKits(drumKitHolder));
    // A kit has two ids: the service's, kept in backend_id, and the local row id. The users table
    // refers to the local one, so it is looked up here for the comparison at the end.
    const auto jazzLocalId = database->query("SELECT id FROM drum_kits WHERE backend_id = ?", {ids::jazzKit}).front()["id"];

    service.scriptAnswer("PUT", "/users/self/drumkit", ServiceAnswer::empty(204));
    awaitResult(UserApiService::updateUserDrumKit(userHolder, &drumKitHolder, &notesHolder, {.id = ids::jazzKit}));
    EXPECT_EQ(count("users"), 0) << "a 204 stores nothing";

    // The same call again, now without a script, gets the service's own answer: the 204 above was
    // used up by one request.
    awaitResult(UserApiService::updateUserDrumKit(userHolder, &drumKitHolder, &notesHolder, {.id = ids::jazzKit}));
    const auto requests = service.requestsTo("PUT", "/users/self/drumkit");
    ASSERT_EQ(requests.size(), 2u);
    // The request carries the service's id of the kit, while the row checked below holds the local
    // one.
    EXPECT_EQ(requests[1].json(), (Json{{"id", ids::jazzKit}}));
    EXPECT_EQ(database->query("SELECT selected_drum_kit_id FROM users").front()["selected_drum_kit_id"], jazzLocalId);
}

// A kit choice or kit settings change is queued by the store together with the local change;
// a call without an answer queues nothing of its own.
TEST_F(AccountEndpointsTest, ACallWithoutAnAnswerQueuesNothingOfItsOwn)
{
    // Signing in happened while the service was reachable, so these calls fail for want of a
    // connection and not for want of tokens.
    goOffline();
    EXPECT_EQ(errorMessage(UserApiService::updateUser(userHolder, nullptr, nullptr, {.newName = "Offline"})), "network-issue");
    EXPECT_EQ(errorMessage(UserApiService::getUser(userHolder, nullptr, nullptr)), "network-issue");
    EXPECT_EQ(errorMessage(UserApiService::updateUserDrumKit(userHolder, nullptr, nullptr, {.id = 12})), "network-issue");
    EXPECT_EQ(errorMessage(DrumKitApiService::updateDrumKit(7, true, {.leftHanded = true})), "network-issue");
    EXPECT_TRUE(queuedRequests().empty());
    // None of the failed calls wrote a user, not even the name that was to be changed.
    EXPECT_EQ(count("users"), 0);
}

// The drum kit holder stores the choice first and then tells the web service: a call that gets
// no answer leaves the choice in place and reaches the web service once the network is back.
TEST_F(AccountEndpointsTest, KitChoiceMadeOfflineStaysAndReachesTheServiceLater)
{
    // Libraries, kits and user are loaded while the service can still be reached, in the order in
    // which they refer to each other: the user row names a kit, and the kit's pads name sounds.
    awaitResult(LibraryApiService::getLibraries());
    awaitResult(DrumKitApiService::getDrumKits(drumKitHolder));
    awaitResult(UserApiService::getUser(userHolder, &drumKitHolder, &notesHolder));
    const auto jazzLocalId = database->query("SELECT id FROM drum_kits WHERE backend_id = ?", {ids::jazzKit}).front()["id"];
    goOffline();
    // Forgets host calls made so far, so that the list checked below holds only those caused by
    // the choice.
    fake_host::reset();

    // The two steps are made apart here: this one changes the local row, loads the kit into the
    // host and queues the request, and the next one tries to send it directly and fails.
    awaitResult(UserDatabaseService::updateUserDrumKit(userHolder, drumKitHolder, notesHolder, {.id = ids::jazzKit}));
    EXPECT_EQ(errorMessage(UserApiService::updateUserDrumKit(userHolder, &drumKitHolder, &notesHolder, {.id = ids::jazzKit})),
              "network-issue");

    EXPECT_EQ(database->query("SELECT selected_drum_kit_id FROM users").front()["selected_drum_kit_id"], jazzLocalId);
    EXPECT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
    // Exactly one entry: the store queued the choice and the failed call added no second one,
    // which would send the same choice twice.
    ASSERT_EQ(queuedRequests().size(), 1u);

    backOnline();
    // Sends what is queued. The selection is then read from the service's own content, so the
    // check does not depend on what the client believes it sent.
    awaitResult(SyncApiService::syncFailedRequests());
    std::optional<std::int64_t> selectedOnService;
    service.withContent(
        [&](ServiceContent& content) { selectedOnService = content.findUser(ids::drummerEmail)->selectedDrumKitId; });
    EXPECT_EQ(selectedOnService, ids::jazzKit);
    // Waits with the message loop running, because the sent entry may leave the queue only after
    // the sync itself has completed.
    EXPECT_TRUE(pumpMessagesUntil([&] { return queuedRequests().empty(); }));
}

// ---- kits and libraries ----

TEST_F(AccountEndpointsTest, KitSettingsGoToTheKitsPathAndAnErrorIsNotQueued)
{
    // Two of the four settings are given; the other two are expected in the body as null. The kit
    // id goes into the path and the flag into the query, not into the body.
    awaitResult(DrumKitApiService::updateDrumKit(ids::jazzKit, false, {.useHiHatGesture = false, .useRideGesture = true}));
    auto request = onlyRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/drumkits/12/settings");
    EXPECT_EQ(request.query, "applyToAll=false");
    EXPECT_EQ(
        request.json(),
        (Json{{"leftHanded", nullptr}, {"useHiHatGesture", false}, {"useSnareGesture", nullptr}, {"useRideGesture", true}}));

    // A 404 is an answer from the service, so the change is reported to the caller and not kept
    // for a later try.
    service.scriptError("PUT", "/drumkits/7/settings", 404, "id-invalid");
    EXPECT_EQ(errorMessage(DrumKitApiService::updateDrumKit(7, true, {.leftHanded = true})), "id-invalid");
    EXPECT_TRUE(queuedRequests().empty());
}

TEST_F(AccountEndpointsTest, KitListsOfAnyLengthAreStoredAndPublished)
{
    awaitResult(LibraryApiService::getLibraries());
    struct Case {
        const char* account;
        std::vector<std::int64_t> backendIds;
    };
    // The one-kit account comes first and the tables are not emptied in between, so the second
    // round also covers a list that grows from one kit to two. The checks after the loop count on
    // those two kits.
    for (const auto& c : {Case{ids::soloEmail, {ids::standardKit}}, Case{ids::drummerEmail, {ids::standardKit, ids::jazzKit}}}) {
        SCOPED_TRACE(c.account);
        signIn(c.account);
        // Leaves only this round's lists, so that the wait below can ask for exactly one.
        drumKitHolder.publishedKitLists.clear();
        awaitResult(DrumKitApiService::getDrumKits(drumKitHolder));

        std::vector<std::int64_t> stored;
        // Ordered by preset to match the expected lists, which name the standard kit before the
        // jazz kit.
        for (const auto& row : database->query("SELECT backend_id FROM drum_kits ORDER BY preset_id"))
            stored.push_back(row["backend_id"].get<std::int64_t>());
        EXPECT_EQ(stored, c.backendIds) << "a kit meets the built-in kit by its preset and takes its place";
        // The list is published through the message loop, possibly after the call has completed.
        // ASSERT keeps the next line from indexing an empty vector.
        ASSERT_TRUE(pumpMessagesUntil([&] { return drumKitHolder.publishedKitLists.size() == 1; }));
        EXPECT_EQ(drumKitHolder.publishedKitLists[0].size(), c.backendIds.size());
    }

    service.scriptAnswer("GET", "/drumkits", ServiceAnswer::json(Json::array()));
    drumKitHolder.publishedKitLists.clear();
    awaitResult(DrumKitApiService::getDrumKits(drumKitHolder));
    // Gives a publication that should not happen time to arrive; checking at once could miss it.
    pumpMessagesFor(20);
    EXPECT_TRUE(drumKitHolder.publishedKitLists.empty()) << "an empty list changes nothing";
    EXPECT_EQ(count("drum_kits"), 2);
}

TEST_F(AccountEndpointsTest, KitListWithOneMalformedKitStoresNone)
{
    // Three variants of one valid kit: a missing "created" and a fractional "zindex" are refused,
    // while a missing "userId" is accepted at the end of the test.
    auto withoutCreated = jazzKitJson();
    withoutCreated.erase("created");
    auto fractionalZIndex = jazzKitJson();
    fractionalZIndex["pads"][0]["zindex"] = 1.5;
    auto withoutUserId = jazzKitJson();
    withoutUserId.erase("userId");
    // Stores the library the kit's pads refer to, so that a refusal can only come from the
    // malformed field and not from an unknown sound.
    awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));

    for (const auto& [kit, error] :
         {std::pair{withoutCreated, "DrumKitResponse.created"}, std::pair{fractionalZIndex, "PadResponse.zindex"}}) {
        // The well-formed kit 30 comes first in the list. If kits were stored one by one as they
        // are read, it would be in the table before the second one is refused.
        service.scriptAnswer("GET", "/drumkits",
                             ServiceAnswer::json(Json::array({drumKitJson(30, 3, "Third", 1, Json::array()), kit})));
        EXPECT_THAT(errorMessage(DrumKitApiService::getDrumKits(drumKitHolder)), HasSubstr(error));
        // The one row is the kit that was there before the call; neither kit of the answer was
        // added.
        EXPECT_EQ(count("drum_kits"), 1);
    }
    service.scriptAnswer("GET", "/drumkits", ServiceAnswer::json(Json::array({withoutUserId})));
    awaitResult(DrumKitApiService::getDrumKits(drumKitHolder));
    // count() puts its argument behind FROM, so a condition can follow the table name.
    EXPECT_EQ(count("drum_kits WHERE backend_id = 22"), 1);
}

TEST_F(AccountEndpointsTest, LibrariesAreImportedWhenNewOrNewer)
{
    awaitResult(LibraryApiService::getLibraries());
    EXPECT_THAT(requestLines(), ElementsAre("GET /libraries"));
    EXPECT_THAT(storedIds("libraries"), ElementsAre(ids::standardLibrary, ids::jazzLibrary));
    EXPECT_EQ(database->query("SELECT version FROM libraries WHERE id = 1").front()["version"], ids::standardLibraryVersion);

    struct Case {
        const char* what;
        const char* version;
        const char* storedVersion;
    };
    // The cases build on each other. The stored version is set to 1.0.0 and meets 1.0.0, so it is
    // skipped; 1.2.0 is newer and replaces it; 1.1.9 is then older than the stored 1.2.0 and is
    // skipped.
    for (const auto& c : {Case{"an equal version is skipped", "1.0.0", "1.0.0"},
                          Case{"a newer one replaces it", "1.2.0", "1.2.0"}, Case{"an older one is skipped", "1.1.9", "1.2.0"}}) {
        auto jazz = jazzLibraryJson(c.version);
        // Chosen by the text of the case, so changing that text in the list above means changing
        // it here too.
        if (std::string(c.what) == "an equal version is skipped") {
            // The name is changed along with the version, because for equal versions the version
            // column alone could not tell a skipped import from a repeated one.
            database->execute("UPDATE libraries SET version = '1.0.0', name = 'Jazz (stored)' WHERE id = 2");
        }
        service.scriptAnswer("GET", "/libraries", ServiceAnswer::json(Json::array({jazz})));
        awaitResult(LibraryApiService::getLibraries());
        const auto row = database->query("SELECT name, version FROM libraries WHERE id = 2").front();
        EXPECT_EQ(row["version"], c.storedVersion) << c.what;
        // The marked name may survive only the first case. The second import overwrites it, and
        // the third, though skipped, finds the name the second one left.
        EXPECT_EQ(row["name"] == "Jazz (stored)", std::string(c.version) == "1.0.0") << c.what;
    }
}

// ---- courses ----

TEST_F(AccountEndpointsTest, CatalogueIsStoredInServerOrderAndPublishedByLevel)
{
    // The answer lists course 5 before course 4, and the holder is expected to receive 4 before 5,
    // so the published order is not simply that of the answer.
    service.scriptAnswer("GET", "/courses", ServiceAnswer::json(Json::array({courseJson(5, 2), courseJson(4, 1)})));
    awaitResult(CoursesApiService::getCourses(courseHolder));
    ASSERT_EQ(courseHolder.updates.size(), 1u);
    std::vector<std::int64_t> published;
    for (const auto& course : courseHolder.updates[0])
        published.push_back(course.id);
    EXPECT_THAT(published, ElementsAre(4, 5));
    EXPECT_THAT(storedIds("courses"), ElementsAre(4, 5));

    struct Case {
        const char* what;
        Json body;
        std::size_t updates;
    };
    auto noChapterCount = courseJson(9, 9);
    noChapterCount.erase("chapterCount");
    // The expected number is the running total of updates: one from the call above, a second from
    // the single course, and still two after the empty list.
    for (const auto& c : {Case{"a catalogue of one course is a catalogue", Json::array({courseJson(7, 1)}), 2},
                          Case{"an empty list changes nothing", Json::array(), 2}}) {
        service.scriptAnswer("GET", "/courses", ServiceAnswer::json(c.body));
        awaitResult(CoursesApiService::getCourses(courseHolder));
        EXPECT_EQ(courseHolder.updates.size(), c.updates) << c.what;
    }
    // Course 7 joined the earlier two although the later catalogue named it alone: a course
    // missing from a new catalogue keeps its row.
    EXPECT_THAT(storedIds("courses"), ElementsAre(4, 5, 7));

    // The valid course 8 stands before the malformed one, so finding no row for it shows that the
    // whole list is checked before anything is stored.
    service.scriptAnswer("GET", "/courses", ServiceAnswer::json(Json::array({courseJson(8, 1), noChapterCount})));
    EXPECT_THAT(errorMessage(CoursesApiService::getCourses(courseHolder)), HasSubstr("CourseResponse.chapterCount"));
    EXPECT_EQ(courseHolder.updates.size(), 2u);
    EXPECT_THAT(storedIds("courses"), ElementsAre(4, 5, 7)) << "a catalogue with a malformed course stores none of it";
}

TEST_F(AccountEndpointsTest, CourseAndChapterCallsStoreChaptersAndLevels)
{
    awaitResult(CoursesApiService::getCourses(courseHolder));
    // Drops the catalogue request, so that the list below holds just the two calls under test.
    service.clearLog();

    awaitResult(CoursesApiService::getCourse(2));
    awaitResult(CoursesApiService::getChapter(2, 21));

    EXPECT_THAT(requestLines(), ElementsAre("GET /courses/2", "GET /courses/2/chapters/21"));
    const std::vector<Chapter> chapters = awaitResult(CoursesDatabaseService::getChapters(2));
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_TRUE(awaitResult(CoursesDatabaseService::getChapterDifficulty(21, ChapterLevel::moderate)).has_value());
    // Two chapters are stored but only chapter 21 was asked for by itself, and the three rows are
    // its levels.
    EXPECT_EQ(count("difficulties"), 3) << "only the requested chapter's levels";

    service.scriptError("GET", "/courses/2/chapters/22", 404, "id-invalid");
    EXPECT_EQ(errorMessage(CoursesApiService::getChapter(2, 22)), "id-invalid");
}

TEST_F(AccountEndpointsTest, WithoutNetworkCourseCallsStoreNothing)
{
    goOffline();
    EXPECT_EQ(errorMessage(CoursesApiService::getCourses(courseHolder)), "network-issue");
    EXPECT_EQ(errorMessage(CoursesApiService::getCourse(1)), "network-issue");
    EXPECT_EQ(errorMessage(CoursesApiService::getChapter(1, 11)), "network-issue");
    // A count cannot be negative, so a sum of zero means that each of the three tables is empty.
    EXPECT_EQ(count("courses") + count("chapters") + count("difficulties"), 0);
    EXPECT_TRUE(courseHolder.updates.empty());
    EXPECT_TRUE(queuedRequests().empty());
}

// ---- the whole account ----

class AccountFetchTest : public AccountEndpointsTest {
protected:
    // As sign-in does it: empty the tables, fetch everything, then load the selected kit.
    runtime::Task<void> signInFetch()
    {
        // Runs before the first request. Waiting requests survive it: the test that queues changes
        // beforehand still sees them sent.
        DatabaseHandler::deleteTablesNow(*database);
        co_await UserApiService::fetchAllData(userHolder, drumKitHolder, &notesHolder, courseHolder);
        // Comes last because it reads the selection from the user row and the kit from the tables,
        // which the download has only now filled.
        co_await UserDatabaseService::loadSelectedDrumKitIntoHost();
    }
};

TEST_F(AccountFetchTest, FetchesLibrariesKitsUserAndCoursesInTurnAndLoadsTheUsersKit)
{
    // Chooses the jazz kit on the service's side only, so the selection found locally can have
    // come only from the download.
    service.withContent([](ServiceContent& content) { content.findUser(ids::drummerEmail)->selectedDrumKitId = ids::jazzKit; });

    awaitResult(signInFetch());

    // With nothing waiting in the queue the account is asked for once. Each download comes after
    // the data it refers to: kits after libraries, the user after kits.
    EXPECT_THAT(requestLines(), ElementsAre("GET /libraries", "GET /drumkits", "GET /users/self", "GET /courses"));
    EXPECT_THAT(storedIds("libraries"), ElementsAre(ids::standardLibrary, ids::jazzLibrary));
    EXPECT_EQ(count("drum_kits"), 2);
    const auto jazzLocalId = database->query("SELECT id FROM drum_kits WHERE backend_id = ?", {ids::jazzKit}).front()["id"];
    EXPECT_EQ(database->query("SELECT selected_drum_kit_id FROM users").front()["selected_drum_kit_id"], jazzLocalId);
    ASSERT_EQ(courseHolder.updates.size(), 1u);
    EXPECT_EQ(courseHolder.updates[0].size(), 3u);
    // The preset name reaches its holder through the message loop, so it is waited for.
    ASSERT_TRUE(pumpMessagesUntil([&] { return notesHolder.presetName == "Jazz"; }));
    EXPECT_EQ(userHolder.user->email, ids::drummerEmail);

    // Checks the complete list before the calls are indexed, and shows that the kit is loaded
    // once, samples before pads.
    ASSERT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
    const auto& calls = fake_host::calls();
    EXPECT_EQ(calls[0].texts.front(), awaitResult(LibraryDatabaseService::getSelectedLibrarySounds()));
    EXPECT_NE(calls[0].texts.front().find(R"("library_id":2)"), std::string::npos) << "the Jazz library's samples";
    EXPECT_EQ(calls[1].texts.front(), awaitResult(DrumKitDatabaseService::getSelectedDrumKit()));
    // The comparison above would also pass if both sides were empty lists; this rules that out.
    EXPECT_NE(calls[1].texts.front(), "[]");
}

// Signing in again after changes made offline: they reach the service before the account is
// downloaded, so the download holds them; another account's changes stay where they are.
TEST_F(AccountFetchTest, TheAccountsWaitingChangesGoOutBeforeItsDataIsFetched)
{
    // Writes the queue rows directly, as changes left from an earlier session would be, because
    // the test needs entries of two accounts at once.
    const auto queue = [this](const std::string& url, const std::string& body, const std::string& account) {
        database->execute("INSERT INTO failed_requests (url, method, body, type, account) VALUES (?, 'PUT', ?, 0, ?)",
                          {url, body, account});
    };
    const std::string leftHanded = R"({"leftHanded":true,"useHiHatGesture":null,"useSnareGesture":null,"useRideGesture":null})";
    queue("/users/self/drumkit", R"({"id":12})", ids::drummerEmail);
    queue("/drumkits/12/settings?applyToAll=false", leftHanded, ids::drummerEmail);
    // Belongs to the other account and must neither be sent with this one's tokens nor be removed.
    queue("/users/self/drumkit", R"({"id":11})", ids::soloEmail);

    awaitResult(signInFetch());

    EXPECT_THAT(requestLines(),
                ElementsAre("GET /users/self", "PUT /users/self/drumkit", "PUT /drumkits/12/settings?applyToAll=false",
                            "GET /libraries", "GET /drumkits", "GET /users/self", "GET /courses"))
        << "the service names the account, its changes go, then the download";
    const auto jazz = database->query("SELECT id, left_handed FROM drum_kits WHERE backend_id = ?", {ids::jazzKit}).front();
    // The tables were emptied before the download, so the selection and the left-handed setting
    // below came back from the service, which had received both changes first.
    EXPECT_EQ(database->query("SELECT selected_drum_kit_id FROM users").front()["selected_drum_kit_id"], jazz["id"]);
    EXPECT_EQ(jazz["left_handed"], 1);
    EXPECT_EQ(database->query("SELECT account FROM failed_requests"), (std::vector<ColumnMap>{{{"account", ids::soloEmail}}}));
}

TEST_F(AccountFetchTest, AOneKitAccountKeepsItsKitAfterSignIn)
{
    // Replaces the account that SetUp signed in, before anything has been fetched for it.
    signIn(ids::soloEmail);
    awaitResult(signInFetch());

    EXPECT_EQ(count("drum_kits"), 1);
    EXPECT_EQ(courseHolder.updates.at(0).size(), 1u);
    // The second host call is setupDrumKit, which carries the pads. at() throws when the calls are
    // missing, so the test fails without reading outside the list.
    EXPECT_NE(fake_host::calls().at(1).texts.front(), "[]") << "the host gets the account's kit's pads";
}

TEST_F(AccountFetchTest, FirstFailingStepEndsTheFetchAndLeavesNoHalfImport)
{
    struct Case {
        const char* what;
        const char* failingPath;
        std::vector<std::string> requests;
        std::int64_t libraries;
    };
    // Each case fails one step later than the one before, and its expected requests end with the
    // failing one: nothing is asked for after a failure.
    for (const auto& c : {Case{"libraries", "/libraries", {"GET /libraries"}, 0},
                          Case{"kits", "/drumkits", {"GET /libraries", "GET /drumkits"}, 2},
                          Case{"user", "/users/self", {"GET /libraries", "GET /drumkits", "GET /users/self"}, 2}}) {
        SCOPED_TRACE(c.what);
        service.clearLog();
        courseHolder.updates.clear();
        service.scriptError("GET", c.failingPath, 500, "input-none");

        EXPECT_EQ(errorMessage(UserApiService::fetchAllData(userHolder, drumKitHolder, &notesHolder, courseHolder)),
                  "input-none");

        EXPECT_EQ(requestLines(), c.requests);
        // The user and the courses come after libraries and kits, so a failure in any of these
        // three steps leaves both tables empty.
        EXPECT_EQ(count("users") + count("courses"), 0);
        EXPECT_TRUE(courseHolder.updates.empty());
        // fetchAllData is called directly here, without the clearing that signInFetch does, so the
        // tables are emptied for the next case.
        DatabaseHandler::deleteTablesNow(*database);
    }

    // A kit that refers to a sound no library has: the kit is not stored in part.
    service.withContent([](ServiceContent& content) { content.drumKits[1]["pads"][0]["soundIds"] = Json::array({987654}); });
    // The refusal comes from the database while the kit is being written, after the answer itself
    // was read without complaint, so only undoing the write can keep the kit out.
    EXPECT_THAT(errorMessage(UserApiService::fetchAllData(userHolder, drumKitHolder, &notesHolder, courseHolder)),
                HasSubstr("FOREIGN KEY"));
    // Looks for pads whose kit has no row, which is what a partly undone import would leave
    // behind.
    EXPECT_EQ(count("pads WHERE drum_kit_id NOT IN (SELECT id FROM drum_kits)"), 0);
    EXPECT_EQ(count("drum_kits WHERE backend_id = ?", {ids::jazzKit}), 0);
    EXPECT_EQ(count("users"), 0);
}

}  // namespace
}  // namespace kelvanto::testing
