// The offline request queue on a real database file, sent and replayed to the test web service.
#include "services/api/drum_kit_api_service.h"
#include "services/api/offline_queue_trigger.h"
#include "services/api/sync_api_service.h"
#include "services/api/tokens.h"
#include "services/api/user_api_service.h"
#include "services/database/local_store.h"
#include "services/database/sync_database_service.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

constexpr const char* kitPath = "/users/self/drumkit";
constexpr const char* settingsPath = "/drumkits/12/settings?applyToAll=false";
constexpr const char* drummer = content_ids::drummerEmail;
constexpr const char* solo = content_ids::soloEmail;

RequestOptions kitChoice(std::int64_t kit)
{
    return UserApiService::kitChoiceUpload({.id = kit});
}

RequestOptions settingsChange(bool leftHanded)
{
    return DrumKitApiService::settingsUpload(content_ids::jazzKit, false, {.leftHanded = leftHanded});
}

// "PUT /users/self/drumkit {"id":12}": a request as the service received it, or a row as queued.
std::string line(const std::string& method, const std::string& url, const std::string& body)
{
    return method + " " + url + " " + body;
}

class OfflineQueueTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        signInAs(drummer);
    }

    // Signed in as the app is after a sign-in: the service's token set and the account's user.
    void signInAs(const std::string& email)
    {
        signIn(email);
        auto& database = local_store::database();
        database.deleteRows("users");
        database.insert("users", ColumnMap{{"email", email}, {"verified", 1}});
    }

    // What the sign-out reset does to the queue's side: no token, no user, a new generation.
    void signOut()
    {
        secureStore.erase(platform::tokenStringKey);
        local_store::database().deleteRows("users");
        SyncDatabaseService::startNewGeneration();
    }

    // A change as the stores make it: queued with the local change, then sent.
    runtime::Task<std::optional<HttpResponse>> change(const RequestOptions& request,
                                                      FailedRequestType type = FailedRequestType::updateUserDrumKit)
    {
        (void)SyncDatabaseService::queueRequest(request, type);
        return SyncApiService::sendChange(request);
    }

    void queueRow(const std::string& url, const std::optional<std::string>& body, const std::string& account = drummer,
                  const std::string& method = "PUT")
    {
        local_store::database().insert("failed_requests", FailedRequest{std::nullopt, url, method, body, 1, account}.toJson());
    }

    std::vector<FailedRequest> rows() { return await(SyncDatabaseService::getErrors()); }

    // The queued rows as "account: METHOD url body".
    std::vector<std::string> rowLines()
    {
        std::vector<std::string> lines;
        for (const auto& row : rows())
            lines.push_back(row.account.value_or("nobody") + ": " + line(row.method, row.url, row.body.value_or("")));
        return lines;
    }

    // Every PUT the service received, in order.
    std::vector<std::string> sentLines()
    {
        std::vector<std::string> lines;
        for (const auto& request : service.requests())
            if (request.method == "PUT")
                lines.push_back(
                    line(request.method, request.path + (request.query.empty() ? "" : "?" + request.query), request.body));
        return lines;
    }

    std::optional<std::int64_t> kitOnService(const std::string& email)
    {
        std::optional<std::int64_t> selected;
        service.withContent([&](ServiceContent& content) { selected = content.findUser(email)->selectedDrumKitId; });
        return selected;
    }

    void replay() { await(SyncApiService::syncFailedRequests()); }
};

const std::string choose11 = line("PUT", kitPath, R"({"id":11})");
const std::string choose12 = line("PUT", kitPath, R"({"id":12})");
const std::string leftHanded =
    line("PUT", settingsPath, R"({"leftHanded":true,"useHiHatGesture":null,"useSnareGesture":null,"useRideGesture":null})");

TEST_F(OfflineQueueTest, AChangeIsQueuedForItsAccountBeforeItGoesOutAndRemovedOnceAccepted)
{
    const auto queued = SyncDatabaseService::queueRequest(kitChoice(12), FailedRequestType::updateUserDrumKit);
    ASSERT_TRUE(queued.has_value());
    EXPECT_TRUE(service.requests().empty());
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], *queued);
    EXPECT_EQ(stored[0].url, kitPath);
    EXPECT_EQ(stored[0].method, "PUT");
    EXPECT_EQ(Json::parse(*stored[0].body), (Json{{"id", 12}}));
    EXPECT_EQ(stored[0].type, static_cast<std::int64_t>(FailedRequestType::updateUserDrumKit));
    EXPECT_EQ(stored[0].account, drummer);

    const auto answer = await(SyncApiService::sendChange(kitChoice(12)));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->data["selectedDrumKitId"], 12) << "the caller reads the answer";
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(sentLines(), std::vector<std::string>{choose12});

    // The settings path keeps its query text.
    (void)SyncDatabaseService::queueRequest(settingsChange(true), FailedRequestType::updateDrumKit);
    EXPECT_EQ(rowLines(), std::vector<std::string>{std::string(drummer) + ": " + leftHanded});
}

TEST_F(OfflineQueueTest, TheServicesAnswerToAChangeDecidesWhetherItStaysQueued)
{
    struct Case {
        const char* name;
        std::optional<ServiceAnswer> answer;  // none: the service answers as usual
        bool noAnswer;
        const char* callerHears;  // "" when the change succeeded
        bool stays;
    };
    const Case cases[] = {
        {"accepted", std::nullopt, false, "", false},
        {"no answer", std::nullopt, true, "network-issue", true},
        {"refused for good", ServiceAnswer::error(400, "id-invalid"), false, "id-invalid", false},
        {"a server error", ServiceAnswer::error(500, "internal"), false, "internal", true},
        {"the service no longer knows the sign-in", ServiceAnswer::error(403, "not-logged-in"), false, "not-logged-in", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        local_store::database().deleteRows("failed_requests");
        if (testCase.answer)
            service.scriptAnswer("PUT", kitPath, *testCase.answer);
        if (testCase.noAnswer)
            service.scriptDelay("PUT", kitPath, slowAnswer);
        const auto sent = change(kitChoice(12));
        if (*testCase.callerHears == '\0')
            EXPECT_NO_THROW(await(sent));
        else
            EXPECT_EQ(failureMessage(awaitFailure(sent)), testCase.callerHears);
        EXPECT_EQ(rows().size(), testCase.stays ? 1u : 0u);
    }
}

TEST_F(OfflineQueueTest, AChangeMadeWithNobodySignedInQueuesNothing)
{
    local_store::database().deleteRows("users");
    EXPECT_FALSE(SyncDatabaseService::queueRequest(kitChoice(12), FailedRequestType::updateUserDrumKit).has_value());
    service.scriptDelay("PUT", kitPath, slowAnswer);
    EXPECT_EQ(failureMessage(awaitFailure(SyncApiService::sendChange(kitChoice(12)))), "network-issue");
    EXPECT_TRUE(rows().empty());
}

// The rules that keep every change until the service has it and never let an older one win.
TEST_F(OfflineQueueTest, QueueRules)
{
    struct Row {
        std::string account;
        std::string url;
        std::string body;
    };
    struct Script {
        std::string path;  // without the query
        std::optional<ServiceAnswer> answer;  // none: no answer at all
    };
    struct Rule {
        const char* name;
        std::vector<Row> queued;
        std::vector<Script> scripts;
        std::optional<RequestOptions> newChange;  // made now (queued and sent); else a replay runs
        std::vector<std::string> sent;
        std::vector<std::string> left;
    };
    const std::string drummerRow = std::string(drummer) + ": ";
    const std::string soloRow = std::string(solo) + ": ";
    const Row kit11{drummer, kitPath, R"({"id":11})"};
    const Row kit12{drummer, kitPath, R"({"id":12})"};
    const Row left{drummer, settingsPath,
                   R"({"leftHanded":true,"useHiHatGesture":null,"useSnareGesture":null,"useRideGesture":null})"};
    const Rule rules[] = {
        {"the queue goes oldest first", {kit11, left, kit12}, {}, std::nullopt, {choose11, leftHanded, choose12}, {}},
        {"a new change of a thing with queued rows waits behind them", {kit11}, {}, kitChoice(12), {choose11, choose12}, {}},
        {"a new change of another thing goes at once", {kit11}, {}, settingsChange(true), {leftHanded}, {drummerRow + choose11}},
        {"a row kept after a server error holds back the later rows of its thing",
         {kit11, kit12, left},
         {{kitPath, ServiceAnswer::error(500, "internal")}},
         std::nullopt,
         {choose11, leftHanded},
         {drummerRow + choose11, drummerRow + choose12}},
        {"a row without an answer stays", {kit11}, {{kitPath, std::nullopt}}, std::nullopt, {choose11}, {drummerRow + choose11}},
        {"a row refused with not-logged-in stays for the next sign-in",
         {kit11, left},
         {{kitPath, ServiceAnswer::error(403, "not-logged-in")}},
         std::nullopt,
         {choose11, leftHanded},
         {drummerRow + choose11}},
        {"a row refused for good goes",
         {kit11, kit12},
         {{kitPath, ServiceAnswer::error(400, "id-invalid")}},
         std::nullopt,
         {choose11, choose12},
         {}},
        {"only the signed-in account's rows go",
         {{solo, kitPath, R"({"id":11})"}, kit12},
         {},
         std::nullopt,
         {choose12},
         {soloRow + choose11}},
        {"a new change does not wait behind another account's rows",
         {{solo, kitPath, R"({"id":11})"}},
         {},
         kitChoice(12),
         {choose12},
         {soloRow + choose11}},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        local_store::database().deleteRows("failed_requests");
        service.clearScripts();
        for (const auto& row : rule.queued)
            queueRow(row.url, row.body, row.account);
        for (const auto& script : rule.scripts) {
            if (script.answer)
                service.scriptAnswer("PUT", script.path, *script.answer);
            else
                service.scriptDelay("PUT", script.path, slowAnswer);
        }
        service.clearLog();
        if (rule.newChange)
            (void)pumpMessagesUntil([task = change(*rule.newChange)] { return task.isDone(); }, 10000);
        else
            replay();
        EXPECT_EQ(sentLines(), rule.sent);
        EXPECT_EQ(rowLines(), rule.left);
    }
}

TEST_F(OfflineQueueTest, AnAcceptedChangeRemovesTheOlderRowsOfTheSameThingOnly)
{
    queueRow(kitPath, R"({"id":11})");
    queueRow(settingsPath, "{}");
    queueRow(kitPath, R"({"id":12})", solo);
    const auto accepted = SyncDatabaseService::queueRequest(kitChoice(12), FailedRequestType::updateUserDrumKit);
    queueRow(kitPath, R"({"id":11})");  // newer than the accepted one

    SyncDatabaseService::removeAccepted(*accepted);

    EXPECT_EQ(rowLines(),
              (std::vector<std::string>{std::string(drummer) + ": " + line("PUT", settingsPath, "{}"),
                                        std::string(solo) + ": " + choose12, std::string(drummer) + ": " + choose11}));
}

TEST_F(OfflineQueueTest, AnAccountsRowsWaitAcrossItsSignOutAndGoWithItsDeletion)
{
    queueRow(kitPath, R"({"id":12})");

    signOut();
    replay();
    signInAs(solo);
    replay();
    EXPECT_TRUE(service.requests().empty()) << "neither signed out nor as another account";
    EXPECT_EQ(rows().size(), 1u);

    signOut();
    signInAs(drummer);
    replay();
    EXPECT_EQ(sentLines(), std::vector<std::string>{choose12});
    EXPECT_EQ(kitOnService(drummer), 12);
    EXPECT_TRUE(rows().empty());

    // The account's address changes: its rows follow it. Deleted: they go.
    queueRow(kitPath, R"({"id":11})");
    queueRow(kitPath, R"({"id":11})", solo);
    SyncDatabaseService::renameAccount(drummer, "new@example.com");
    EXPECT_EQ(rows().front().account, "new@example.com");
    SyncDatabaseService::forgetAccount("new@example.com");
    EXPECT_EQ(rowLines(), std::vector<std::string>{std::string(solo) + ": " + choose11});
}

TEST_F(OfflineQueueTest, TheQueueIsReplayedWhenTheServiceAnswersAgain)
{
    OfflineQueueTrigger trigger(connectivity);
    service.setReachable(false);
    EXPECT_EQ(failureMessage(awaitFailure(change(kitChoice(12)))), "network-issue");
    EXPECT_EQ(rows().size(), 1u);

    // The network never changed; the service is simply back and answers the next request.
    service.setReachable(true);
    (void)await(client().authClient().get("/users/self"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return rows().empty(); }));
    EXPECT_EQ(kitOnService(drummer), 12);

    // The replay's own answers start no further replay.
    pumpMessagesFor(100);
    EXPECT_EQ(sentLines(), std::vector<std::string>{choose12});
}

TEST_F(OfflineQueueTest, AReplayAskedForDuringAnotherEndsOnlyOnceTheQueueHasGone)
{
    queueRow(kitPath, R"({"id":11})");
    service.scriptDelay("PUT", kitPath, std::chrono::milliseconds(200));
    const auto first = SyncApiService::syncFailedRequests();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !service.requestsTo("PUT", kitPath).empty(); }));
    queueRow(kitPath, R"({"id":12})");

    await(SyncApiService::syncFailedRequests());
    EXPECT_TRUE(rows().empty()) << "the second replay's caller waited for the rows it asked to send";
    EXPECT_EQ(kitOnService(drummer), 12);
    await(first);
}

TEST_F(OfflineQueueTest, TheQueueIsReplayedOnceWhenTheConnectionComesBack)
{
    for (int kit : {11, 12}) {
        service.scriptDelay("PUT", kitPath, slowAnswer);
        (void)awaitFailure(change(kitChoice(kit)));
    }
    service.clearLog();

    OfflineQueueTrigger trigger(connectivity);
    connectivity.set(platform::Connectivity::none);
    pumpMessagesFor(50);
    EXPECT_TRUE(service.requests().empty()) << "no replay on a change to no connection";

    connectivity.set(platform::Connectivity::connected);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rows().empty(); }));
    EXPECT_EQ(sentLines(), (std::vector<std::string>{choose11, choose12})) << "oldest first, each once";
    const auto token = Tokens::fromJson(Json::parse(*secureStore.get(platform::tokenStringKey, service.baseUrl()))).accessToken;
    for (const auto& request : service.requestsTo("PUT", kitPath))
        EXPECT_EQ(request.header("Authentication"), token);

    await(trigger.checkOnce());
    pumpMessagesFor(50);
    EXPECT_EQ(service.requestsTo("PUT", kitPath).size(), 2u) << "an empty queue sends nothing";
}

TEST_F(OfflineQueueTest, TheTabScreensOneOffCheckReplaysOnlyWhenConnected)
{
    queueRow(kitPath, R"({"id":12})");
    connectivity.set(platform::Connectivity::none);
    {
        OfflineQueueTrigger offline(connectivity);
        await(offline.checkOnce());
        pumpMessagesFor(50);
        EXPECT_TRUE(service.requests().empty());
    }

    // Connected before the trigger listens, so no change starts a replay: the check alone does.
    connectivity.set(platform::Connectivity::connected);
    OfflineQueueTrigger trigger(connectivity);
    await(trigger.checkOnce());
    ASSERT_TRUE(pumpMessagesUntil([&] { return rows().empty(); }));
    await(trigger.checkOnce());
    pumpMessagesFor(50);
    EXPECT_EQ(sentLines().size(), 1u);
}

TEST_F(OfflineQueueTest, OverlappingReplaysSendEachRowOnce)
{
    for (int kit : {11, 12, 11})
        queueRow(kitPath, Json{{"id", kit}}.dump());
    std::vector<runtime::Task<void>> replays;
    for (int index = 0; index < 3; ++index)
        replays.push_back(SyncApiService::syncFailedRequests());
    for (const auto& started : replays)
        await(started);
    EXPECT_TRUE(rows().empty());
    pumpMessagesFor(100);
    EXPECT_EQ(sentLines().size(), 3u);
}

TEST_F(OfflineQueueTest, ARowThatTheServiceKeepsFailingIsDroppedAfterItsLastTry)
{
    queueRow(kitPath, R"({"id":12})");
    service.scriptError("PUT", kitPath, 503, "maintenance", SyncApiService::maxServerErrors);
    for (int attempt = 1; attempt < SyncApiService::maxServerErrors; ++attempt) {
        replay();
        EXPECT_EQ(rows().size(), 1u) << "attempt " << attempt;
    }
    replay();
    EXPECT_TRUE(rows().empty());
}

TEST_F(OfflineQueueTest, ABodyThatIsNotJsonIsDroppedWithoutBlockingTheOthers)
{
    queueRow(kitPath, R"({"id":11})");
    queueRow(kitPath, "{not json");
    queueRow(kitPath, R"({"id":12})");
    replay();
    EXPECT_EQ(sentLines(), (std::vector<std::string>{choose11, choose12}));
    EXPECT_TRUE(rows().empty());
}

TEST_F(OfflineQueueTest, ARowWithoutABodyIsReplayedWithoutOne)
{
    queueRow("/security/signout", std::nullopt, drummer, "POST");
    replay();
    const auto sent = service.requestsTo("POST", "/security/signout");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_TRUE(rows().empty());
}

TEST_F(OfflineQueueTest, ManyRowsAreAllSentAndAllRemoved)
{
    for (int index = 0; index < 150; ++index)
        queueRow(kitPath, Json{{"id", index % 2 == 0 ? 11 : 12}}.dump());
    replay();
    EXPECT_EQ(sentLines().size(), 150u);
    EXPECT_TRUE(rows().empty());
}

}  // namespace
}  // namespace kelvanto::testing
