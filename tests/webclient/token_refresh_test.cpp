// The authenticated client's answer to an expired access token, against the test web service:
// one refresh for every waiting request, bounded repeats, the sign-out when the sign-in itself
// expired, and no token or password in the log.
#include "app_foundation/capturing_logger.h"
#include "services/api/handle_api_error.h"
#include "services/api/tokens.h"
#include "support/message_pump.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

// Drives the authenticated client against a service whose answers are scripted, delayed or changed
// by a restart, then checks what the caller hears, what remains in the secure store and which
// requests reached the service. Errors and delays are scripted before the request that is to meet
// them. A call starts running as soon as it is made, so a test can change the stored sign-in while
// the call is under way and await its outcome afterwards.
constexpr const char* refreshPath = "/security/get-access-token";
// A negative lifetime, so that a token signed in with it has already run out when the first
// request is sent.
constexpr std::chrono::seconds expired{-60};

class TokenRefreshTest : public WebServiceTest {
protected:
    // Reads the token set back from the store under the service's address. It needs a stored
    // sign-in: the result is dereferenced without a check.
    Tokens storedTokens() { return Tokens::fromJson(Json::parse(*secureStore.get(platform::tokenStringKey, service.baseUrl()))); }
    // Counts the refreshes that reached the service, including those whose answer came too late
    // for the client.
    std::size_t refreshRequests() { return service.requestsTo("POST", refreshPath).size(); }
};

TEST_F(TokenRefreshTest, ConcurrentExpiredRequestsShareOneRefreshAndAllRepeatWithTheNewToken)
{
    const auto old = signIn(content_ids::drummerEmail, expired);
    // The refresh takes a while, so that every failure arrives while it is under way.
    service.scriptDelay("POST", refreshPath, std::chrono::milliseconds(150));

    // All three calls are started before the first is awaited; awaiting each in turn would let the
    // first one refresh alone and the others leave with the new token.
    std::vector<runtime::Task<HttpResponse>> calls;
    for (const char* path : {"/users/self", "/libraries", "/drumkits"})
        calls.push_back(client().authClient().get(path));
    for (const auto& call : calls)
        EXPECT_EQ(await(call).status, 200);

    EXPECT_EQ(refreshRequests(), 1u);
    const Tokens now = storedTokens();
    EXPECT_NE(now.accessToken, old["accessToken"].get<std::string>());
    EXPECT_EQ(now.refreshToken, old["refreshToken"].get<std::string>()) << "the refresh token stays";
    for (const char* path : {"/users/self", "/libraries", "/drumkits"}) {
        const auto sent = service.requestsTo("GET", path);
        // Exactly two: the refused request and its repeat. The assertion also guards the indexing
        // below.
        ASSERT_EQ(sent.size(), 2u) << path;
        EXPECT_EQ(sent[0].header("Authentication"), old["accessToken"].get<std::string>());
        EXPECT_EQ(sent[1].header("Authentication"), now.accessToken);
    }
    ASSERT_TRUE(client().tokenHeaders().has_value()) << "the cover picture headers follow the refresh";
    EXPECT_EQ(client().tokenHeaders()->at("Authentication"), now.accessToken);
}

// The client goes by the expiry of its stored token. That token is still good here, so the
// scripted refusal, which applies to one request, leads straight to a repeat, and the repeat
// succeeds.
TEST_F(TokenRefreshTest, AStillValidStoredTokenIsRepeatedAtOnceWithoutARefresh)
{
    signIn(content_ids::drummerEmail);
    service.scriptError("GET", "/users/self", 403, "token-expired");
    EXPECT_EQ(await(client().authClient().get("/users/self")).status, 200);
    EXPECT_EQ(refreshRequests(), 0u);
    EXPECT_EQ(service.requestsTo("GET", "/users/self").size(), 2u);
}

TEST_F(TokenRefreshTest, ExpiredSignInSignsOutAndPassesTokenExpiredOn)
{
    // Both lifetimes have run out, the access token's and the refresh token's, so there is nothing
    // left to refresh with.
    signIn(content_ids::drummerEmail, expired, expired);
    int resets = 0;
    // Takes the place of the app's own sign-out. It captures by reference, so the counter has to
    // outlive the client's use of it.
    client().setSignOutReset([&]() -> runtime::Task<void> {
        ++resets;
        secureStore.erase(platform::tokenStringKey);
        // Nothing is awaited here, so this is what makes the lambda a coroutine that yields a
        // Task.
        co_return;
    });
    const auto failure = awaitFailure(withApiErrors(client().authClient().get("/users/self")));
    EXPECT_EQ(failureMessage(failure), "token-expired");
    EXPECT_EQ(resets, 1);
    // The refresh is not even tried, because the client can tell beforehand that it would fail.
    EXPECT_EQ(refreshRequests(), 0u);
    EXPECT_FALSE(secureStore.stored(platform::tokenStringKey).has_value());
}

// The service restarted and forgot the sign-in: every request with its token is refused
// "not-logged-in". The sign-in ends here once, however many requests fail, the player is told once,
// and every caller hears "not-logged-in".
TEST_F(TokenRefreshTest, ASignInTheServiceForgotEndsOnceAndThePlayerIsToldOnce)
{
    signIn(content_ids::drummerEmail);
    int resets = 0;
    int notices = 0;
    client().setSignOutReset([&]() -> runtime::Task<void> {
        ++resets;
        // The reset awaits the removal, so the other requests may fail while it is still running;
        // they must not start a second one.
        co_await secureStore.remove(platform::tokenStringKey);
    });
    client().setSignInEndedNotice([&] { ++notices; });
    // Comes after the sign-in, so that the client still holds a token the service no longer knows.
    restartService();

    std::vector<runtime::Task<HttpResponse>> calls;
    for (const char* path : {"/users/self", "/libraries", "/drumkits"})
        calls.push_back(withApiErrors(client().authClient().get(path)));
    for (const auto& call : calls)
        EXPECT_EQ(failureMessage(awaitFailure(call)), "not-logged-in");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(secureStore.stored(platform::tokenStringKey).has_value());
    // A refresh is the remedy for an expired token only, not for a forgotten sign-in.
    EXPECT_EQ(refreshRequests(), 0u);
}

// A "not-logged-in" that says nothing about the stored sign-in ends nothing: an answer to a request
// that went out signed out, to the sign-out request (whose caller ends the sign-in itself), and to
// a request whose token a new sign-in replaced while it was under way.
TEST_F(TokenRefreshTest, ANotLoggedInAnswerAboutNoCurrentSignInEndsNothing)
{
    // The counters run through all three situations and are checked once at the end, so a reset in
    // any of them fails the test.
    int resets = 0;
    int notices = 0;
    client().setSignOutReset([&]() -> runtime::Task<void> {
        ++resets;
        co_return;
    });
    client().setSignInEndedNotice([&] { ++notices; });

    // Has to come before the first signIn(), while no token is stored.
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().get("/users/self")))), "not-logged-in")
        << "signed out";

    signIn(content_ids::drummerEmail);
    service.scriptError("POST", "/security/signout", 403, "not-logged-in");
    RequestOptions signOut;
    signOut.method = "POST";
    signOut.path = "/security/signout";
    // Tells the client to leave the sign-in alone on this refusal, although the request carries
    // the current token.
    signOut.callerEndsSignIn = true;
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().send(std::move(signOut))))), "not-logged-in");

    restartService();
    // Holds the refusal back for 300 ms, so that the new sign-in below can be stored before it
    // arrives.
    service.scriptDelay("GET", "/users/self", std::chrono::milliseconds(300));
    const auto call = withApiErrors(client().authClient().get("/users/self"));
    // Gives the request time to leave with the old token. It must stay shorter than the 300 ms
    // delay, or the refusal would arrive while the old sign-in is still the current one.
    pumpMessagesFor(100);
    const std::string newer = signIn(content_ids::drummerEmail)["accessToken"];
    EXPECT_EQ(failureMessage(awaitFailure(call)), "not-logged-in");
    // Proves that the refused request carried the older token; otherwise the case would not have
    // been tested at all.
    EXPECT_NE(service.requestsTo("GET", "/users/self").back().header("Authentication"), newer);

    EXPECT_EQ(resets, 0);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(secureStore.get(platform::tokenStringKey, service.baseUrl()).has_value()) << "still signed in";
}

TEST_F(TokenRefreshTest, ARefreshThatGetsNoAnswerReleasesTheLockAndTheNextFailureRefreshesAgain)
{
    const auto old = signIn(content_ids::drummerEmail, expired);
    // The delay applies to the first refresh only, so the second one below is answered normally.
    service.scriptDelay("POST", refreshPath, slowAnswer);
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().get("/users/self")))), "token-expired")
        << "the first failure goes to the caller";
    EXPECT_EQ(storedTokens().accessToken, old["accessToken"].get<std::string>()) << "the token set stays as stored";

    // If the failed refresh still held the lock, this call could not start its own. Its success
    // and the count of 2 show that it did.
    EXPECT_EQ(await(client().authClient().get("/users/self")).status, 200);
    EXPECT_EQ(refreshRequests(), 2u);
}

TEST_F(TokenRefreshTest, OnlyTheTokenExpiredAnswerIsRefreshed)
{
    // The stored token really has expired, so a refresh would be possible each time; only the kind
    // of answer holds it back.
    signIn(content_ids::drummerEmail, expired);
    struct Case {
        int status;
        const char* message;
    };
    // A refresh takes status 403 together with "token-expired". The first two cases have the right
    // message with another status, the third the right status with another message, the last
    // neither.
    for (const auto& [status, message] :
         {Case{401, "token-expired"}, Case{500, "token-expired"}, Case{403, "not-logged-in"}, Case{400, "wrong-password"}}) {
        SCOPED_TRACE(std::to_string(status) + " " + message);
        service.scriptError("GET", "/users/self", status, message);
        EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().get("/users/self")))), message);
    }
    EXPECT_EQ(refreshRequests(), 0u);
    EXPECT_EQ(service.requestsTo("GET", "/users/self").size(), 4u) << "nothing repeated";
}

TEST_F(TokenRefreshTest, AServiceThatKeepsSayingExpiredGetsOneRepeatAndOneRefreshThenTheCallerHearsIt)
{
    // The stored token looks valid here while the service calls it expired: a clock behind the
    // service's. Without a bound this would repeat for ever.
    signIn(content_ids::drummerEmail);
    // 100 refusals are far more than the client may use up, so it is the client's own bound that
    // ends the exchange.
    service.scriptError("GET", "/users/self", 403, "token-expired", 100);
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().get("/users/self")))), "token-expired");
    // The first request, the repeat made at once because the stored token looks valid, and the
    // repeat after the refresh. The third refusal goes to the caller.
    EXPECT_EQ(service.requestsTo("GET", "/users/self").size(), 3u);
    EXPECT_EQ(refreshRequests(), 1u);
}

TEST_F(TokenRefreshTest, ARepeatedByteRequestStillAnswersBytes)
{
    signIn(content_ids::drummerEmail, expired);
    // The repeat has to carry over the response type of the first request, or the bytes would be
    // missing from the final answer.
    const auto answer = await(client().authClient().get("/courses/1/chapters/11/basic/midi", ResponseType::bytes));
    // rfind with position 0 tests for a prefix: a MIDI file begins with "MThd".
    EXPECT_EQ(std::string(answer.bytes.begin(), answer.bytes.end()).rfind("MThd", 0), 0u);
    EXPECT_EQ(refreshRequests(), 1u);
}

TEST_F(TokenRefreshTest, ASignOutDuringTheRefreshIsNotUndoneByIt)
{
    signIn(content_ids::drummerEmail, expired);
    service.scriptDelay("POST", refreshPath, std::chrono::milliseconds(200));
    const auto call = client().authClient().get("/users/self");
    // Waits until the refresh has reached the service. Its answer is held back for 200 ms, which
    // leaves a gap for the sign-out between request and answer.
    ASSERT_TRUE(pumpMessagesUntil([&] { return refreshRequests() == 1; }));
    secureStore.erase(platform::tokenStringKey);

    EXPECT_EQ(failureMessage(handleApiError(awaitFailure(call))), "token-expired");
    // The refresh still brings a new token after the sign-out. Storing it without looking would
    // sign the player in again.
    EXPECT_FALSE(secureStore.stored(platform::tokenStringKey).has_value());
}

TEST_F(TokenRefreshTest, NoTokenOrPasswordReachesTheLog)
{
    // Created before the first request, so that the sign-in with the password is captured too.
    testing_support::CapturingLogger log;
    const std::string password = content_ids::drummerPassword;
    // Signs in through the client itself, so that the password and the fresh tokens pass through
    // the code whose log is examined.
    const auto tokens =
        await(client().client().post("/security/signin", Json{{"email", content_ids::drummerEmail}, {"password", password}}))
            .data;
    secureStore.set(platform::tokenStringKey, service.baseUrl(), tokens.dump());
    // Makes the service refuse the stored access token, so the next request goes through a refresh
    // and a new token comes into play.
    service.expireAccessTokens();
    service.scriptError("GET", "/drumkits", 500, "internal");
    // Covers a refreshed request, then a server error and a refused sign-in. The wrong password
    // contains the real one, so the search below would find it in the log as well.
    await(client().authClient().get("/users/self"));
    (void)awaitFailure(client().authClient().get("/drumkits"));
    (void)awaitFailure(client().client().post("/security/signin",
                                              Json{{"email", content_ids::drummerEmail}, {"password", "wrong-" + password}}));

    ASSERT_EQ(refreshRequests(), 1u);
    // An empty log would pass the search below without proving anything.
    ASSERT_FALSE(log.lines.empty());
    // Read after the refresh, so this holds the new access token. The refresh token stays the same
    // and is already in the list.
    const auto refreshed = storedTokens();
    for (const std::string& secret :
         {password, tokens["accessToken"].get<std::string>(), tokens["refreshToken"].get<std::string>(), refreshed.accessToken})
        EXPECT_FALSE(log.anyLineContains(secret)) << "a secret in the log";
}

}  // namespace
}  // namespace kelvanto::testing
