// The web client against a web service that misbehaves as a hostile or broken peer would: every
// answer below ends in the operation's error, nothing from it reaches the log in the clear, and
// the client goes on working. Also: request bodies keep their key order on the wire, and a storm
// of requests with an expired access token shares one refresh.
#include "app_foundation/capturing_logger.h"
#include "models/requests/drum_kit_update_request.h"
#include "services/api/activity_api_service.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/sync_api_service.h"
#include "services/database/local_store.h"
#include "services/database/sync_database_service.h"
#include "state/activity_tracking_handler.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

constexpr const char* marker = "S3CR3T-0d4f9e";
constexpr const char* chapterStatsPath = "/tracking/chapter/11";
constexpr const char* refreshPath = "/security/get-access-token";
constexpr std::size_t jsonLimit = 1 << 20;
constexpr std::chrono::milliseconds jsonDeadline{3000};

std::string deeplyNested(std::size_t depth)
{
    return std::string(depth, '[') + "\"" + marker + "\"" + std::string(depth, ']');
}

// The keys of the JSON object in `text`, in the order the text has them.
std::vector<std::string> keyOrder(const std::string& text)
{
    std::vector<std::string> keys;
    const OrderedJson object = OrderedJson::parse(text);
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

class HostilePeerTest : public WebServiceTest {
protected:
    HostilePeerTest()
    {
        // Stall time-outs well above the drip's pace, so that only the deadline can end it.
        const auto stall = generous(std::chrono::milliseconds(2000));
        timeouts = HttpTimeouts{stall, stall, stall};
        AnswerLimits limits;
        limits.json = AnswerLimit{jsonLimit, jsonDeadline};
        answerLimits = limits;
    }
};

TEST_F(HostilePeerTest, HostileAnswersEndInTheOperationsErrorWithNothingLoggedInTheClear)
{
    struct Case {
        const char* name;
        ServiceAnswer answer;
        std::string failure;  // part of the operation's failure
        std::string loggedOnce;  // a line the log has exactly once, or "" for none expected
        bool expiredSignIn = false;
    };
    const Json tokenAsObject{{"accessToken", {{"value", marker}}}, {"accessTokenExpiration", "2031-01-01T00:00:00.000Z"}};
    const Case cases[] = {
        {"100,000 nested lists (200 KB)", ServiceAnswer{200, deeplyNested(100000), "application/json"},
         "nested deeper than 64 levels", ""},
        {"100,000 nested lists as an error body", ServiceAnswer{403, deeplyNested(100000), "application/json"},
         "the error body is not a JSON object", ""},
        {"a stated length of 2 GB", ServiceAnswer::claimingLength(std::uint64_t(2) << 30, std::string("[\"") + marker),
         "larger than 1048576 bytes", "web answer refused"},
        {"a body over the limit without a stated length",
         ServiceAnswer::chunked("[\"" + std::string(2 * jsonLimit, 'x') + marker + "\"]"), "larger than 1048576 bytes",
         "web answer refused"},
        {"a body dripped past the deadline",
         ServiceAnswer::dripped(std::string("[\"") + marker + std::string(200, ' ') + "\"]", std::chrono::milliseconds(60)),
         "network-issue", "no complete answer within 3000 ms"},
        {"a refresh answer whose token is an object", ServiceAnswer::json(tokenAsObject), "token-expired",
         "RefreshTokenResponse.accessToken: expected a text, got an object of 1 member", true},
        {"HTML for JSON", ServiceAnswer{200, std::string("<html><body>") + marker + "</body></html>", "text/html"}, "is not JSON",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearScripts();
        secureStore.erase(platform::tokenStringKey);
        if (c.expiredSignIn) {
            signIn(content_ids::drummerEmail, std::chrono::seconds(-60));
            service.scriptAnswer("POST", refreshPath, c.answer);
        } else {
            signIn(content_ids::drummerEmail);
            service.scriptAnswer("GET", chapterStatsPath, c.answer);
        }

        testing_support::CapturingLogger log;
        const auto failure = awaitFailure(ActivityApiService::fetchChapterTracking(11));
        EXPECT_NE(failureMessage(failure).find(c.failure), std::string::npos) << failureMessage(failure);
        EXPECT_EQ(failureMessage(failure).find(marker), std::string::npos);
        EXPECT_FALSE(log.anyLineContains(marker)) << "a line quotes the answer";
        if (!c.loggedOnce.empty()) {
            const auto lines = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
                return line.find(c.loggedOnce) != std::string::npos;
            });
            EXPECT_EQ(lines, 1) << "the refusal is logged once";
        }

        // The client goes on: the next request of the same operation is answered as usual.
        EXPECT_NO_THROW(await(ActivityApiService::fetchChapterTracking(11)));
        EXPECT_FALSE(log.anyLineContains(marker));
    }
}

class RequestBodyOrderTest : public WebServiceTest {};

TEST_F(RequestBodyOrderTest, RequestBodiesGoOutInTheKeyOrderOfTheirDocuments)
{
    signIn(content_ids::drummerEmail);

    ActivityTracking session;
    session.start = 1700000000;
    session.song = SongSessionDetails{TrackingPlayMode::performance, 1111, 40, 0, 0};
    session.samples.push_back(TrackingSessionDataRequest::stroke(38, 1700000001.25, 90));
    await(ActivityApiService::sendTrackingSession(session.toRequest(1700000060)));
    const auto uploads = service.requestsTo("POST", "/tracking/play-session");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(keyOrder(uploads[0].body),
              (std::vector<std::string>{"startTs", "endTs", "playMode", "chapterPartId", "sectionNote", "sectionVelocity",
                                        "tagId", "totalNotes", "totalNotesHands", "totalNotesFeet", "sections", "data"}));
    EXPECT_EQ(keyOrder(OrderedJson::parse(uploads[0].body)["data"][0].dump()),
              (std::vector<std::string>{"note", "time", "velocity", "timingAccuracyType", "streak", "refNote", "refTime",
                                        "refVelocity", "timingAccuracy", "dynamicConsistency"}));

    const std::vector<std::string> settingsOrder{"leftHanded", "useHiHatGesture", "useSnareGesture", "useRideGesture"};
    const std::string settingsPath = "/drumkits/" + std::to_string(content_ids::jazzKit) + "/settings";
    await(DrumKitApiService::updateDrumKit(content_ids::jazzKit, false, DrumKitUpdateRequest{.useRideGesture = true}));
    auto sent = service.requestsTo("PUT", settingsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keyOrder(sent[0].body), settingsOrder);

    // Queued with the local change, kept while the service does not answer, and replayed later:
    // still in that order.
    local_store::database().insert("users", ColumnMap{{"email", content_ids::drummerEmail}});
    const DrumKitUpdateRequest leftHanded{.leftHanded = true};
    (void)SyncDatabaseService::queueRequest(DrumKitApiService::settingsUpload(content_ids::jazzKit, false, leftHanded),
                                            FailedRequestType::updateDrumKit);
    service.scriptDelay("PUT", settingsPath, slowAnswer);
    EXPECT_EQ(failureMessage(awaitFailure(DrumKitApiService::updateDrumKit(content_ids::jazzKit, false, leftHanded))),
              "network-issue");
    const auto queued = await(SyncDatabaseService::getErrors());
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_TRUE(queued[0].body.has_value());
    EXPECT_EQ(keyOrder(*queued[0].body), settingsOrder) << "stored in its order";
    await(SyncApiService::syncFailedRequests());
    sent = service.requestsTo("PUT", settingsPath);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(keyOrder(sent[2].body), settingsOrder);
    EXPECT_EQ(OrderedJson::parse(sent[2].body)["leftHanded"], true);
}

class TokenStormTest : public WebServiceTest {
protected:
    TokenStormTest()
    {
        const auto stall = generous(std::chrono::milliseconds(5000));
        timeouts = HttpTimeouts{stall, stall, stall};
    }
};

TEST_F(TokenStormTest, SixtyRequestsWithAnExpiredAccessTokenAllSucceedAfterOneRefresh)
{
    const auto old = signIn(content_ids::drummerEmail, std::chrono::seconds(-60));
    service.scriptDelay("POST", refreshPath, std::chrono::milliseconds(200));
    const char* paths[] = {"/users/self", "/libraries", "/drumkits", "/courses"};
    std::vector<runtime::Task<HttpResponse>> calls;
    for (int index = 0; index < 60; ++index)
        calls.push_back(client().authClient().get(paths[index % 4]));
    for (const auto& call : calls)
        EXPECT_EQ(await(call).status, 200);

    EXPECT_EQ(service.requestsTo("POST", refreshPath).size(), 1u) << "one refresh for the whole storm";
    std::size_t repeated = 0;
    for (const auto& request : service.requests())
        if (request.method == "GET" && request.header("Authentication") != old["accessToken"].get<std::string>())
            ++repeated;
    EXPECT_EQ(repeated, 60u) << "each request is repeated once with the new token";
}

}  // namespace
}  // namespace kelvanto::testing
