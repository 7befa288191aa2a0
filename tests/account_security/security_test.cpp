// Signing in, registering, the code flows and signing out, end to end against the test web
// service on a real database file, with the host's exports and the analytics events recorded.
#include "account_data/account_web_service_test.h"
#include "app_foundation/capturing_logger.h"

#include "services/analytics/analytics_client.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/security_api_service.h"
#include "services/api/tokens.h"
#include "services/database/sync_database_service.h"
#include "services/platform/libsecret_secure_store.h"
#include "services/platform/preference_store.h"
#include "support/test_web_service.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using ::testing::ElementsAre;
namespace ids = content_ids;

// Drives the sign-in, registration, code-step and sign-out calls of SecurityApiService, then
// compares what they left behind: the stored token, the database rows, the in-memory holders, the
// requests sent, the host calls and the analytics events. The fixture lends its own holders to the
// calls, so a test reads results straight from its members. A code flow takes two or more calls: a
// first one returns a vid, the service's mailed code is looked up by that vid, and verifyCode
// finishes the flow. Expected failures are read as text through errorMessage, expected successes
// go through awaitResult, and the tracker counts how often free-play tracking was started.
class CountingFreePlayTracker final : public FreePlayTracker {
public:
    void startFreePlayTracking() override { ++starts; }
    int starts = 0;
};

class SecurityTest : public AccountWebServiceTest {
protected:
    // The bundle points into this fixture, so what a sign-in fills is what the test reads
    // afterwards, and it must not outlive the test.
    AccountHolders holders() { return AccountHolders{userHolder, drumKitHolder, &notesHolder, courseHolder, &tracker}; }

    // Hands back the task without awaiting it, so the caller picks awaitResult for a sign-in that
    // must work or errorMessage for one that must be refused.
    runtime::Task<void> logIn(const std::string& email, const std::string& password)
    {
        return SecurityApiService::loginUser(holders(), LoginRequest{email, password});
    }

    // Signed in as the app is after a sign-in (without its requests in the log).
    void signInDirectly(const std::string& email)
    {
        // Two accounts are supported: an address other than the drummer's is paired with the solo
        // password.
        awaitResult(logIn(email, email == ids::drummerEmail ? ids::drummerPassword : ids::soloPassword));
        // The clearing has to follow the sign-in, which itself sends requests, calls the host and
        // starts the tracker. The recorded analytics events are not cleared here.
        service.clearLog();
        fake_host::reset();
        tracker.starts = 0;
    }

    // Gives method and path in the order received, without headers or bodies, so comparing the
    // whole list also pins the order and rules out extra requests.
    std::vector<std::string> requestPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : service.requests())
            paths.push_back(request.method + " " + request.path);
        return paths;
    }

    // Looks at the fixture's credential store alone, under the service's address. The web client's
    // memory and userHolder are separate state and need their own checks.
    bool signedIn() { return secureStore.get(platform::tokenStringKey, service.baseUrl()).has_value(); }

    // The code the service mailed for the newest code step.
    std::string codeFor(const std::string& vid) { return service.verificationCode(vid).value_or("no code"); }
    // Six digits that are not the code.
    std::string wrongCodeFor(const std::string& vid) { return codeFor(vid) == "000000" ? "111111" : "000000"; }

    CountingFreePlayTracker tracker;
    // Attached to the client of the process-wide analytics controller, but created anew with the
    // fixture, so a test sees just its own events.
    analytics::RecordingAnalyticsSink analyticsEvents{analytics::AnalyticsController::instance().client()};
};

TEST_F(SecurityTest, SigningInStoresTheTokensFillsEveryTableAndLoadsTheKit)
{
    // Set beforehand so that the check near the end can show that a sign-in keeps preferences,
    // unlike a sign-out.
    awaitResult(preferences->setBool("didConnectToDevices", true));
    awaitResult(logIn(ids::drummerEmail, ids::drummerPassword));

    // Read back from the store rather than from the service's answer, so the header checks below
    // prove that the stored token is the one in use.
    const auto tokens = Tokens::fromJson(Json::parse(*secureStore.get(platform::tokenStringKey, service.baseUrl())));
    EXPECT_EQ(requestPaths(),
              (std::vector<std::string>{"POST /security/signin", "GET /libraries", "GET /drumkits", "GET /users/self",
                                        "GET /courses"}));
    // The sign-in request is left out because no token exists until it is answered.
    for (const auto& request : service.requests())
        if (request.path != "/security/signin") {
            EXPECT_EQ(request.header("Authentication"), tokens.accessToken) << request.path;
        }

    // Two kits mean signed in: the tests that end signed out find one, the built-in kit.
    EXPECT_EQ(count("drum_kits"), 2);
    EXPECT_EQ(count("libraries"), 2);
    EXPECT_EQ(count("courses"), 3);
    // The argument is the text after FROM, so it can carry a WHERE clause, with the values for its
    // placeholders in the second argument.
    EXPECT_EQ(count("users WHERE email = ?", {ids::drummerEmail}), 1);
    ASSERT_TRUE(userHolder.user.has_value());
    EXPECT_EQ(userHolder.user->email, ids::drummerEmail);
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(drumKitHolder.selected.has_value());
    EXPECT_EQ(drumKitHolder.selected->name, "Jazz") << "the account's selected kit";

    // ElementsAre fixes both the order and the number of host calls: the instruments are loaded
    // before the kit is set up, and the reverb follows.
    EXPECT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
    EXPECT_EQ(analyticsEvents.events.size(), 1u);
    // at(0) throws on an empty list, so the non-fatal size check above it is enough.
    EXPECT_EQ(analyticsEvents.events.at(0).name, "logged_in");
    EXPECT_EQ(tracker.starts, 1);
    EXPECT_EQ(preferences->getBool("didConnectToDevices"), true);
    ASSERT_TRUE(ApiClient::instance().tokenHeaders().has_value());
    EXPECT_EQ(ApiClient::instance().tokenHeaders()->at("Authentication"), tokens.accessToken);
}

// Three refusals by the service and one lost connection run in a row with nothing reset in
// between, so the checks at the end cover all four attempts at once.
TEST_F(SecurityTest, ARefusedSignInWritesNothingAndResetsNothing)
{
    awaitResult(preferences->setBool("didConnectToDevices", true));
    struct Case {
        const char* name;
        std::string email, password;
        std::string expected;
    };
    // The expected texts are the codes the caller receives, and they tell a wrong password, an
    // unknown address and an unverified account apart.
    const Case cases[] = {
        {"wrong password", ids::drummerEmail, "not-the-password", "password-invalid"},
        {"unknown account", "nobody@example.com", "whatever-1", "email-missing"},
        {"not verified", ids::unverifiedEmail, ids::unverifiedPassword, "email-not-verified"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(errorMessage(logIn(testCase.email, testCase.password)), testCase.expected);
    }
    // Comes last because the connection stays down for the rest of the test. The credentials are
    // correct this time, so the network alone can cause the failure.
    goOffline();
    EXPECT_EQ(errorMessage(logIn(ids::drummerEmail, ids::drummerPassword)), "network-issue");

    EXPECT_FALSE(signedIn());
    EXPECT_EQ(count("users"), 0);
    EXPECT_EQ(preferences->getBool("didConnectToDevices"), true) << "a mistyped password costs no setting";
    // No host call at all means that a refusal does not reload the built-in kit either.
    EXPECT_TRUE(fake_host::calls().empty());
    EXPECT_EQ(tracker.starts, 0);
}

TEST_F(SecurityTest, ASignInThatFailsPartWayIsUndoneButKeepsThePreferences)
{
    awaitResult(preferences->setBool("didConnectToDevices", true));
    // The courses are the last of the five requests of a sign-in, so the failure comes when the
    // token, the libraries, the kits and the user have already been answered.
    service.scriptError("GET", "/courses", 500, "internal");
    EXPECT_EQ(errorMessage(logIn(ids::drummerEmail, ids::drummerPassword)), "internal");

    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(userHolder.user.has_value());
    EXPECT_EQ(count("users"), 0);
    // A finished sign-in would leave 2 kits and a merely emptied table 0, so 1 shows that the undo
    // also restores the default.
    EXPECT_EQ(count("drum_kits"), 1) << "the built-in kit is back";
    EXPECT_EQ(preferences->getBool("didConnectToDevices"), true);
    EXPECT_EQ(tracker.starts, 0);
    EXPECT_TRUE(analyticsEvents.events.empty());

    // A token body of the wrong shape is a failed sign-in too, and stores nothing.
    service.scriptAnswer("POST", "/security/signin", ServiceAnswer::json(Json{{"accessToken", "abc"}}));
    // The body has an access token but lacks the refresh token. Only the type's name is looked for
    // in the message, which leaves the rest of its wording free to change.
    EXPECT_THAT(errorMessage(logIn(ids::drummerEmail, ids::drummerPassword)), ::testing::HasSubstr("Tokens"));
    EXPECT_FALSE(signedIn());
}

TEST_F(SecurityTest, RegistrationMailsACodeUnlessTheAccountIsVerifiedAlready)
{
    // The result is optional: it holds a vid when a code was mailed and is empty when the account
    // needs no verification.
    const auto vid = awaitResult(SecurityApiService::registerUser(
        userHolder, drumKitHolder, &notesHolder, RegisterRequest{"fresh@example.com", "long-enough-1", "Fresh"}));
    ASSERT_TRUE(vid.has_value());
    // Registering takes two requests, the second of which asks for the mail and carries nothing
    // but the address.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"POST /security/register", "POST /security/verify-email-step1"}));
    EXPECT_EQ(service.requests().back().json(), (Json{{"email", "fresh@example.com"}}));
    // The new user gets a row before any token exists, so a row in users does not by itself mean
    // signed in.
    EXPECT_EQ(count("users WHERE email = 'fresh@example.com' AND verified = 0"), 1);
    EXPECT_FALSE(signedIn());

    // The code step signs the new account in.
    service.clearLog();
    awaitResult(
        SecurityApiService::verifyCode(holders(), VerifyCodeRequest{*vid, codeFor(*vid)}, VerifyAccountType::verifyEmail));
    EXPECT_TRUE(signedIn());
    // Only the first request is compared. The loading that follows a sign-in comes after it and
    // shows in the two kits below.
    EXPECT_EQ(requestPaths().front(), "POST /security/verify-email-step2");
    EXPECT_EQ(count("drum_kits"), 2);
    EXPECT_EQ(tracker.starts, 1);
    EXPECT_TRUE(analyticsEvents.events.empty()) << "the verification screen logs its own event";

    // From here on the service treats new registrations as verified, so the second half needs
    // another address and a fresh log.
    service.withContent([](ServiceContent& content) { content.registrationsVerified = true; });
    service.clearLog();
    const auto none = awaitResult(SecurityApiService::registerUser(
        userHolder, drumKitHolder, &notesHolder, RegisterRequest{"verified@example.com", "long-enough-2", "Vera"}));
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(requestPaths(), std::vector<std::string>{"POST /security/register"});

    // The same registration once more is refused, which shows that the call before it did create
    // the account although it returned no vid.
    EXPECT_EQ(errorMessage(SecurityApiService::registerUser(userHolder, drumKitHolder, &notesHolder,
                                                            RegisterRequest{"verified@example.com", "long-enough-2", "Vera"})),
              "email-exists");
}

TEST_F(SecurityTest, AWrongCodeNeverSignsThePlayerOut)
{
    signInDirectly(ids::drummerEmail);
    // Both passwords go out in the first step, while the answer is just the vid that the code must
    // be paired with.
    const auto vid =
        awaitResult(SecurityApiService::verifyChangePassword(ChangePasswordRequest{ids::drummerPassword, "brand-new-pass"}));

    struct Case {
        std::string code;
        const char* expected;
    };
    // The two texts differ in more than word order: "invalid-code" is the service's answer to six
    // wrong digits, "code-invalid" is given before anything is sent, here for five digits, seven
    // digits and a letter among digits.
    for (const auto& [code, expected] : {Case{wrongCodeFor(vid), "invalid-code"}, Case{"12345", "code-invalid"},
                                         Case{"1234567", "code-invalid"}, Case{"12a456", "code-invalid"}}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorMessage(
                      SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, code}, VerifyAccountType::changePassword)),
                  expected);
        // Checked inside the loop, so a sign-out caused by one particular code is reported with
        // that code.
        EXPECT_TRUE(signedIn());
        EXPECT_TRUE(userHolder.user.has_value());
    }
    EXPECT_EQ(service.requestsTo("POST", "/security/change-password-step2").size(), 1u) << "only the six-digit code went out";

    // The vid survives the failed attempts: the right code is still accepted with it.
    awaitResult(
        SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, codeFor(vid)}, VerifyAccountType::changePassword));
    const auto codeStep = service.requestsTo("POST", "/security/change-password-step2").back();
    EXPECT_FALSE(codeStep.hasHeader("Authentication")) << "the code step is not signed in";
    EXPECT_TRUE(signedIn());
    // signInDirectly set the counter to zero, so this one start belongs to the code flow.
    EXPECT_EQ(tracker.starts, 1);
    EXPECT_EQ(errorMessage(logIn(ids::drummerEmail, ids::drummerPassword)), "password-invalid") << "the password changed";
    awaitResult(logIn(ids::drummerEmail, "brand-new-pass"));
}

TEST_F(SecurityTest, DeletionSignsOutOnlyOnceTheCodeIsAccepted)
{
    signInDirectly(ids::drummerEmail);
    // Makes the first step only; the account and the sign-in last until verifyCode succeeds.
    const auto vid = awaitResult(SecurityApiService::deleteAccount());
    EXPECT_TRUE(signedIn()) << "asking for the code signs nobody out";
    EXPECT_TRUE(service.requestsTo("POST", "/security/delete-account-step1").at(0).hasHeader("Authentication"));

    // A refused code has to leave the sign-in in place, or a typing mistake would cost the player
    // the session without deleting the account.
    EXPECT_EQ(errorMessage(SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, wrongCodeFor(vid)},
                                                          VerifyAccountType::deleteAccount)),
              "invalid-code");
    EXPECT_TRUE(signedIn());

    awaitResult(
        SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, codeFor(vid)}, VerifyAccountType::deleteAccount));
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(count("users"), 0);
    // Signing in again asks the service itself, so this proves the deletion there and not just the
    // local clearing.
    EXPECT_EQ(errorMessage(logIn(ids::drummerEmail, ids::drummerPassword)), "email-missing") << "the account is gone";
}

TEST_F(SecurityTest, ForgottenPasswordStoresNothingButStartsFreePlay)
{
    const auto vid = awaitResult(
        SecurityApiService::verifyEmailAccount(VerifyAccountRequest{ids::soloEmail}, VerifyAccountType::forgotPassword));
    // The new password is sent before the code, under the vid of the first step. The code then
    // confirms it in the third request.
    awaitResult(SecurityApiService::forgotPassword(ForgotPasswordRequest{vid, "another-pass-1"}));
    awaitResult(
        SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, codeFor(vid)}, VerifyAccountType::forgotPassword));
    EXPECT_EQ(requestPaths(),
              (std::vector<std::string>{"POST /security/reset-password-step1", "POST /security/reset-password-step2",
                                        "POST /security/reset-password-step3"}));
    EXPECT_FALSE(signedIn());
    // Free-play tracking starts although no token was stored, so a start must not be read as proof
    // of a sign-in.
    EXPECT_EQ(tracker.starts, 1);

    const auto resendVid = awaitResult(
        SecurityApiService::verifyEmailAccount(VerifyAccountRequest{ids::soloEmail}, VerifyAccountType::forgotPassword));
    awaitResult(SecurityApiService::resendCode(ResendCodeRequest{resendVid}));
    EXPECT_EQ(service.requests().back().json(), (Json{{"vid", resendVid}}));
    // The new password works, so the third step took effect, and the second reset, which was never
    // confirmed, changed nothing.
    awaitResult(logIn(ids::soloEmail, "another-pass-1"));
}

TEST_F(SecurityTest, ChangingTheEmailAddressGoesThroughItsCode)
{
    signInDirectly(ids::drummerEmail);
    // The player's current address is refused, and no vid results.
    EXPECT_EQ(errorMessage(SecurityApiService::verifyChangeEmail(ChangeEmailRequest{ids::drummerEmail})), "same-email");
    const auto vid = awaitResult(SecurityApiService::verifyChangeEmail(ChangeEmailRequest{"dana@example.com"}));
    EXPECT_EQ(service.requestsTo("POST", "/security/change-email-step1").back().json(), (Json{{"newEmail", "dana@example.com"}}));
    awaitResult(SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, codeFor(vid)}, VerifyAccountType::changeEmail));
    EXPECT_TRUE(signedIn());
    // The password stays the same; only the address used to sign in has changed.
    awaitResult(logIn("dana@example.com", ids::drummerPassword));
}

TEST_F(SecurityTest, SigningOutNeedsTheServicesAnswer)
{
    signInDirectly(ids::drummerEmail);
    awaitResult(preferences->setBool("didConnectToDevices", true));

    // Without an answer the service would still hold the sign-in, so nothing may be cleared
    // locally: the token and both kits stay.
    goOffline();
    EXPECT_EQ(errorMessage(SecurityApiService::logoutUser(userHolder, drumKitHolder)), "network-issue");
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(count("drum_kits"), 2);

    backOnline();
    awaitResult(SecurityApiService::logoutUser(userHolder, drumKitHolder));
    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(userHolder.user.has_value());
    EXPECT_EQ(count("drum_kits"), 1);
    EXPECT_FALSE(preferences->getBool("didConnectToDevices").has_value()) << "a sign-out forgets the preferences";
    // The list was emptied after the sign-in, so these three calls come from the successful
    // sign-out putting the built-in kit into the host. The failed attempt added none.
    EXPECT_THAT(hostCallNames(), ElementsAre("loadInstruments", "setupDrumKit", "setReverbDryWet"));
}

// A sign-out whose preferences cannot be written (a full disk; here a folder stands where the file
// must go): the sign-in leaves the credential store and the web client's memory all the same, and
// the sign-out ends as one. The desktop's store is the one a machine without a keyring has.
// The service ended the sign-in already (it restarted and forgot it): its "not-logged-in" answer
// to Log Out completes the sign-out here, where any other refusal keeps it.
TEST_F(SecurityTest, SigningOutOfASignInTheServiceForgotSignsOutHere)
{
    signInDirectly(ids::drummerEmail);
    // An error other than "not-logged-in" has to leave the player signed in, which makes this the
    // counterpart to the restart below.
    service.scriptError("POST", "/security/signout", 500, "something-else");
    EXPECT_EQ(errorMessage(SecurityApiService::logoutUser(userHolder, drumKitHolder)), "something-else");
    EXPECT_TRUE(signedIn());

    restartService();
    awaitResult(SecurityApiService::logoutUser(userHolder, drumKitHolder));
    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(userHolder.user.has_value());
    EXPECT_EQ(count("drum_kits"), 1);
    // Two requests show that the second sign-out also asked the service instead of clearing the
    // local state on its own.
    EXPECT_EQ(service.requestsTo("POST", "/security/signout").size(), 2u);
}

TEST_F(SecurityTest, SigningOutWithUnwritablePreferencesLeavesNoTokenAnywhere)
{
    const std::filesystem::path root = folder.getFullPathName().toStdString();
    const auto blockedFile = root / "blocked" / "preferences.json";
    // Only the parent folder is made, so the store can first write its file normally. The obstacle
    // is put there later.
    std::filesystem::create_directories(blockedFile.parent_path());
    platform::PreferenceStore blockedPreferences(blockedFile);
    platform::LibsecretSecureStore desktopStore(runtime::Milliseconds(1000), root / "void-credentials", false);
    platform::PlatformServices blockedServices{blockedPreferences, desktopStore, connectivity,
                                               platform::AppDirectories::under(root)};
    // While this object lives, the calls use the blocked preferences and the desktop store. It is
    // declared after them so that it is destroyed first.
    const platform::ScopedPlatformServices installedHere(blockedServices);

    // Must come after the services are swapped, or the token would land in the fixture's store.
    // That is also why the checks below read desktopStore and not signedIn().
    signInDirectly(ids::drummerEmail);
    ASSERT_TRUE(awaitResult(desktopStore.read(platform::tokenStringKey, service.baseUrl())).has_value());
    // Puts a value into the store's memory while writing still works, so there is something for
    // the sign-out to forget.
    awaitResult(blockedPreferences.setBool("didConnectToDevices", true));
    std::filesystem::remove(blockedFile);
    // The extra folder inside keeps the obstacle from being empty, so a file cannot simply take
    // its place.
    std::filesystem::create_directories(blockedFile / "in-the-way");
    // Proves the precondition: if writing still worked, the test would pass without having tried
    // the case. The compared text is what errorMessage gives when nothing failed.
    ASSERT_NE(errorMessage(blockedPreferences.setBool("didConnectToDevices", true)), "the operation succeeded")
        << "the preferences can no longer be written";
    // Starts after the failed write above, so the line found later comes from the sign-out.
    testing_support::CapturingLogger log;

    awaitResult(SecurityApiService::logoutUser(userHolder, drumKitHolder));
    EXPECT_EQ(awaitResult(desktopStore.read(platform::tokenStringKey, service.baseUrl())), std::nullopt)
        << "nothing in the credential store";
    // Signed out means an optional that holds an empty header map, not an empty optional.
    EXPECT_EQ(ApiClient::instance().tokenHeaders(), std::optional<HeaderMap>(HeaderMap{}))
        << "nothing in the web client's memory";
    EXPECT_FALSE(userHolder.user.has_value());
    EXPECT_EQ(count("drum_kits"), 1);
    EXPECT_FALSE(blockedPreferences.getBool("didConnectToDevices").has_value()) << "forgotten in memory";
    EXPECT_TRUE(log.anyLineContains("could not be saved")) << "the unwritten preferences are logged";
    // A second store over the same folder has none of the first one's memory, so it finds only
    // what was left on disk.
    platform::LibsecretSecureStore nextStart(runtime::Milliseconds(1000), root / "void-credentials", false);
    EXPECT_FALSE(awaitResult(nextStart.holdsAny(platform::tokenStringKey))) << "nor at the next start";

    // The next request is not signed in.
    service.clearLog();
    (void)errorMessage(SecurityApiService::deleteAccount());
    // Fatal, because back() on an empty list would be undefined. The request must have gone out
    // for its missing header to mean anything.
    ASSERT_FALSE(service.requestsTo("POST", "/security/delete-account-step1").empty());
    EXPECT_FALSE(service.requestsTo("POST", "/security/delete-account-step1").back().hasHeader("Authentication"));
}

TEST_F(SecurityTest, NoPasswordOrTokenReachesTheLog)
{
    // Installed before the first attempt, so the refused sign-in is captured along with the
    // successful one and the password change.
    testing_support::CapturingLogger log;
    (void)errorMessage(logIn(ids::drummerEmail, "wrong-secret-pass"));
    awaitResult(logIn(ids::drummerEmail, ids::drummerPassword));
    const auto tokens = Tokens::fromJson(Json::parse(*secureStore.get(platform::tokenStringKey, service.baseUrl())));
    const auto vid =
        awaitResult(SecurityApiService::verifyChangePassword(ChangePasswordRequest{ids::drummerPassword, "next-secret-pass"}));
    awaitResult(
        SecurityApiService::verifyCode(holders(), VerifyCodeRequest{vid, codeFor(vid)}, VerifyAccountType::changePassword));

    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(log.lines.empty());
    for (const std::string& secret : {std::string("wrong-secret-pass"), std::string(ids::drummerPassword),
                                      std::string("next-secret-pass"), tokens.accessToken, tokens.refreshToken})
        EXPECT_FALSE(log.anyLineContains(secret));
}

}  // namespace
}  // namespace kelvanto::testing
