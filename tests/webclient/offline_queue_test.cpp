// The offline request queue on a real database file, replayed to the test web service.
#include "services/api/handle_api_error.h"
#include "services/api/offline_queue_trigger.h"
#include "services/api/sync_api_service.h"
#include "services/api/tokens.h"
#include "services/database/local_store.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

constexpr const char* kitPath = "/users/self/drumkit";

class OfflineQueueTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        signIn(content_ids::drummerEmail);
    }

    // The kit selection as the user endpoint sends it, queued when no answer arrives.
    runtime::Task<HttpResponse> selectKit(std::int64_t id)
    {
        return withApiErrors(client().authClient().put(kitPath, Json{{"id", id}}), FailedRequestType::updateUserDrumKit);
    }

    void queueRow(const std::string& url, const std::optional<std::string>& body, const std::string& method = "PUT")
    {
        local_store::database().insert("failed_requests", FailedRequest{std::nullopt, url, method, body, 1}.toJson());
    }

    std::vector<FailedRequest> rows() { return await(SyncDatabaseService::getErrors()); }

    std::vector<std::string> sentKitBodies()
    {
        std::vector<std::string> bodies;
        for (const auto& request : service.requestsTo("PUT", kitPath))
            bodies.push_back(request.body);
        return bodies;
    }

    void replay() { await(SyncApiService::syncFailedRequests()); }
};

TEST_F(OfflineQueueTest, ARequestWithoutAnAnswerIsQueuedAndTheCallerHearsNetworkIssue)
{
    service.scriptDelay("PUT", kitPath, slowAnswer);
    EXPECT_EQ(failureMessage(awaitFailure(selectKit(12))), "network-issue");

    const auto queued = rows();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].url, kitPath);
    EXPECT_EQ(queued[0].method, "PUT");
    EXPECT_EQ(Json::parse(*queued[0].body), (Json{{"id", 12}}));
    EXPECT_EQ(queued[0].type, static_cast<std::int64_t>(FailedRequestType::updateUserDrumKit));

    // The settings path keeps its query text.
    service.scriptDelay("PUT", "/drumkits/11/settings", slowAnswer);
    const Json settings{
        {"leftHanded", true}, {"useHiHatGesture", nullptr}, {"useSnareGesture", nullptr}, {"useRideGesture", nullptr}};
    (void)awaitFailure(withApiErrors(client().authClient().put("/drumkits/11/settings?applyToAll=true", settings),
                                     FailedRequestType::updateDrumKit));
    EXPECT_EQ(rows().back().url, "/drumkits/11/settings?applyToAll=true");
    EXPECT_EQ(rows().back().type, static_cast<std::int64_t>(FailedRequestType::updateDrumKit));
}

TEST_F(OfflineQueueTest, OnlyASignedInRequestWithoutAnyAnswerIsQueued)
{
    service.scriptError("PUT", kitPath, 400, "id-invalid");
    EXPECT_EQ(failureMessage(awaitFailure(selectKit(99))), "id-invalid");
    service.scriptError("PUT", kitPath, 500, "internal");
    EXPECT_EQ(failureMessage(awaitFailure(selectKit(12))), "internal");
    service.scriptDelay("PUT", kitPath, slowAnswer);
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().put(kitPath, Json{{"id", 12}})))), "network-issue")
        << "a call that names no kind is not queued";

    secureStore.erase(platform::tokenStringKey);
    service.scriptDelay("PUT", kitPath, slowAnswer);
    EXPECT_EQ(failureMessage(awaitFailure(selectKit(12))), "network-issue");
    EXPECT_TRUE(rows().empty()) << "a request made signed out belongs to no account";
}

TEST_F(OfflineQueueTest, ARequestOfAnAccountThatSignedOutMeanwhileIsNotQueued)
{
    service.scriptDelay("PUT", kitPath, slowAnswer);
    const auto call = selectKit(12);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !service.requestsTo("PUT", kitPath).empty(); }));
    SyncDatabaseService::clearQueue();  // the sign-out reset, while the request is under way
    secureStore.erase(platform::tokenStringKey);
    signIn(content_ids::soloEmail);

    EXPECT_EQ(failureMessage(awaitFailure(call)), "network-issue");
    EXPECT_TRUE(rows().empty());
}

TEST_F(OfflineQueueTest, TheQueueIsReplayedOnceWhenTheConnectionComesBack)
{
    for (int kit : {11, 12}) {
        service.scriptDelay("PUT", kitPath, slowAnswer);
        (void)awaitFailure(selectKit(kit));
    }
    service.clearLog();

    OfflineQueueTrigger trigger(connectivity);
    connectivity.set(platform::Connectivity::none);
    pumpMessagesFor(50);
    EXPECT_TRUE(service.requests().empty()) << "no replay on a change to no connection";

    connectivity.set(platform::Connectivity::connected);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rows().empty(); }));
    EXPECT_EQ(sentKitBodies(), (std::vector<std::string>{R"({"id":11})", R"({"id":12})"})) << "oldest first, each once";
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
    EXPECT_EQ(sentKitBodies().size(), 1u);
}

TEST_F(OfflineQueueTest, OverlappingReplaysSendEachRowOnce)
{
    for (int kit : {11, 12, 11})
        queueRow(kitPath, Json{{"id", kit}}.dump());
    std::vector<runtime::Task<void>> replays;
    for (int index = 0; index < 3; ++index)
        replays.push_back(SyncApiService::syncFailedRequests());
    for (const auto& replay : replays)
        await(replay);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rows().empty(); }));
    pumpMessagesFor(100);
    EXPECT_EQ(sentKitBodies().size(), 3u);
}

TEST_F(OfflineQueueTest, ReplayOutcomesDecideWhichRowsStay)
{
    struct Case {
        const char* name;
        std::optional<ServiceAnswer> secondAnswer;  // what the service answers to the middle row
        bool slow;  // the middle row gets no answer
        bool middleStays;
    };
    const Case cases[] = {
        {"all sent", std::nullopt, false, false},
        {"a server error keeps the row", ServiceAnswer::error(500, "internal"), false, true},
        {"too many requests keeps the row", ServiceAnswer::error(429, "slow-down"), false, true},
        {"no answer keeps the row", std::nullopt, true, true},
        {"a refusal drops the row", ServiceAnswer::error(400, "id-invalid"), false, false},
        {"a refusal without a body drops the row", ServiceAnswer::empty(404), false, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        local_store::database().deleteRows("failed_requests");
        queueRow(kitPath, R"({"id":11})");
        queueRow("/drumkits/12/settings?applyToAll=false",
                 R"({"leftHanded":true,"useHiHatGesture":null,"useSnareGesture":null,"useRideGesture":null})");
        queueRow(kitPath, R"({"id":12})");
        if (testCase.secondAnswer)
            service.scriptAnswer("PUT", "/drumkits/12/settings", *testCase.secondAnswer);
        if (testCase.slow)
            service.scriptDelay("PUT", "/drumkits/12/settings", slowAnswer);
        service.clearLog();
        replay();

        EXPECT_EQ(sentKitBodies().size(), 2u) << "the rows around it still go";
        const auto left = rows();
        ASSERT_EQ(left.size(), testCase.middleStays ? 1u : 0u);
        if (testCase.middleStays) {
            EXPECT_EQ(left[0].url, "/drumkits/12/settings?applyToAll=false");
        }
    }

    // A row kept after a server error goes out alone next time.
    queueRow(kitPath, R"({"id":11})");
    queueRow(kitPath, R"({"id":12})");
    service.scriptError("PUT", kitPath, 500, "internal");
    replay();
    service.clearLog();
    replay();
    EXPECT_EQ(sentKitBodies(), std::vector<std::string>{R"({"id":11})"});
    EXPECT_TRUE(rows().empty());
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
    EXPECT_EQ(sentKitBodies(), (std::vector<std::string>{R"({"id":11})", R"({"id":12})"}));
    EXPECT_TRUE(rows().empty());
}

TEST_F(OfflineQueueTest, ARowWithoutABodyIsReplayedWithoutOne)
{
    queueRow("/security/signout", std::nullopt, "POST");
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
    EXPECT_EQ(sentKitBodies().size(), 150u);
    EXPECT_TRUE(rows().empty());
}

TEST_F(OfflineQueueTest, TheQueueIsNeverReplayedIntoAnotherAccount)
{
    queueRow(kitPath, R"({"id":12})");

    secureStore.erase(platform::tokenStringKey);
    replay();
    EXPECT_TRUE(service.requests().empty()) << "no replay while signed out";
    EXPECT_EQ(rows().size(), 1u);

    SyncDatabaseService::clearQueue();  // the sign-out reset
    signIn(content_ids::soloEmail);
    replay();
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace kelvanto::testing
