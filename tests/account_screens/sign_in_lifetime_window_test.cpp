// How long a sign-in lasts, walked in a real window on a private X display against the test web
// service over loopback, across restarts of the app and of the service: a sign-in is the token set
// stored for the service's address and the local account together; a start that finds only one of
// them, a token set of another address, or a service that no longer knows the sign-in, ends it
// here, and the player sees the signed-out Free Play. A token set never goes to another address.
#include "account_window.h"

#include "app_foundation/capturing_logger.h"
#include "screens/account/profile_picture_sheet.h"
#include "screens/account/profile_screen.h"
#include "screens/activity/activity_screen.h"
#include "services/api/tokens.h"
#include "services/platform/libsecret_secure_store.h"
#include "support/private_keyring_session.h"
#include "support/stored_without_address.h"

namespace kelvanto::testing {
namespace {

namespace ids = content_ids;

class SignInLifetime : public AccountWindow {
protected:
    // The desktop's credential store for the app's next run: without a keyring (no session bus:
    // secrets in memory for that run), or with the private keyring of this program. The stores
    // live as long as the test.
    platform::LibsecretSecureStore& storeWithoutKeyring()
    {
        return *stores_.emplace_back(
            std::make_unique<platform::LibsecretSecureStore>(runtime::Milliseconds(10000), std::nullopt, false));
    }
    platform::LibsecretSecureStore& storeInKeyring()
    {
        const auto voidKeys = std::filesystem::path(platform.folder().getFullPathName().toStdString()) / "void-credentials";
        return *stores_.emplace_back(std::make_unique<platform::LibsecretSecureStore>(runtime::Milliseconds(5000), voidKeys));
    }

    template <typename T> T await(const runtime::Task<T>& task)
    {
        EXPECT_TRUE(drive([&] { return task.isDone(); })) << "the operation did not finish";
        return task.result();
    }

    // Signs in through the login form, typed as a player types it, and waits for the signed-in
    // Free Play tab with the sign-in finished.
    void signInThroughTheWindow(const std::string& email, const std::string& password)
    {
        auto* signedOut = signedOutScreen();
        ASSERT_NE(signedOut, nullptr) << "the signed-out Free Play tab";
        click(signedOut->logInButton());
        auto* login = waitForTopPage<LoginScreen>();
        ASSERT_NE(login, nullptr);
        const auto from = events.events.size();
        type(email);
        press("Return");
        type(password);
        press("Return");
        ASSERT_TRUE(drive([&] {
            return showsPresetGrid() && left().routeCount() == 1 && !left().isAnimating() && signInReportedSince(from);
        })) << "signed in as "
            << email;
    }

    // More, then "Account Settings": the profile, once it shows (null if it does not).
    ProfileScreen* openProfileThroughTheWindow()
    {
        clickTab(TabBarItem::more);
        auto* accountRow = findByTitle(*app, "Account Settings");
        if (accountRow == nullptr)
            return nullptr;
        click(*accountRow);
        return waitForTopPage<ProfileScreen>();
    }

    void clickTab(TabBarItem item)
    {
        auto& bar = app->home().tabBar();
        input->focusWindowOf(*app);
        input->click(bar, bar.itemBounds(item).getCentre());
        pause();
    }

    // The signed-out Free Play a start or a sign-out leaves: no local account, the signed-out
    // screen in the Free Play tab, the built-in kit.
    void expectSignedOutFreePlay()
    {
        EXPECT_FALSE(root().get<UserModel>().user().has_value());
        EXPECT_EQ(DatabaseHandler::database()->query("SELECT id FROM users").size(), 0u);
        if (app->home().tabBar().selectedTab() != TabBarItem::freeplay)
            clickTab(TabBarItem::freeplay);
        EXPECT_NE(signedOutScreen(), nullptr) << "the Free Play tab offers to log in";
        EXPECT_FALSE(showsPresetGrid());
        ASSERT_TRUE(root().get<DrumKitModel>().selectedDrumKit().has_value());
        EXPECT_EQ(root().get<DrumKitModel>().selectedDrumKit()->presetId, 1) << "the built-in kit";
    }

    // Every request the service received since its log was cleared went out without a token.
    static bool noneCarriedAToken(const TestWebService& receiver)
    {
        for (const auto& request : receiver.requests())
            if (request.hasHeader("Authentication"))
                return false;
        return true;
    }

    int toastsSaying(const char* message)
    {
        const auto shown = toasts();
        return static_cast<int>(std::count(shown.begin(), shown.end(), juce::String(message)));
    }

private:
    std::vector<std::unique_ptr<platform::LibsecretSecureStore>> stores_;
};

// Without a keyring the sign-in lasts one run: the next start finds the local account but no token
// set, signs out, says why in the log, and a new sign-in works as on a first start.
TEST_F(SignInLifetime, WithoutAKeyringARestartStartsSignedOutAndCanSignInAgain)
{
    restartApp(std::nullopt, &storeWithoutKeyring());
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    ASSERT_TRUE(root().get<UserModel>().isVerified());

    testing_support::CapturingLogger log;
    service.clearLog();
    restartApp(std::nullopt, &storeWithoutKeyring());

    expectSignedOutFreePlay();
    EXPECT_TRUE(log.anyLineContains("the keyring could not be reached")) << "the log says why";
    clickTab(TabBarItem::activity);
    settle();
    EXPECT_TRUE(noneCarriedAToken(service));

    clickTab(TabBarItem::freeplay);
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    EXPECT_TRUE(root().get<UserModel>().isVerified());
}

// The service restarted and forgot the sign-in: the first request it refuses (a new name typed on
// the profile) ends the sign-in here too, the account's pages close, and the player is told once to
// log in again; the requests that follow go out signed out and tell nothing more.
TEST_F(SignInLifetime, ASignInTheServiceForgotEndsWithOneMessage)
{
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    auto* profile = openProfileThroughTheWindow();
    ASSERT_NE(profile, nullptr);
    restartService();
    service.clearLog();

    auto& name = profile->content().nameField();
    input->focusWindowOf(*app);
    input->click(name, name.getLocalBounds().getCentre().withX(name.getWidth() - 2));
    pause();
    type(" Jr");
    press("Return");
    ASSERT_TRUE(drive([&] { return !root().get<UserModel>().user().has_value(); })) << "signed out";
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); })) << "the profile closes";
    settle();
    EXPECT_EQ(service.requestsTo("PUT", "/users/self").size(), 1u) << "the new name was sent once";
    EXPECT_EQ(toastsSaying(KelvantoApp::signInEndedMessage), 1) << "told once, in plain words";
    EXPECT_FALSE(await(platform::platformServices().secureStore.holdsAny(platform::tokenStringKey))) << "the token set is gone";

    clickTab(TabBarItem::activity);
    settle();
    EXPECT_LE(toastsSaying(KelvantoApp::signInEndedMessage), 1) << "no second message";
    expectSignedOutFreePlay();

    // The next start is signed out too, and a new sign-in works.
    restartApp();
    expectSignedOutFreePlay();
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
}

// Log Out when the service has already forgotten the sign-in: its "not-logged-in" answer completes
// the sign-out here, quietly; only a Log Out that gets no answer at all keeps the player signed in.
TEST_F(SignInLifetime, LogOutCompletesWhenTheServiceNoLongerKnowsTheSignIn)
{
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    auto* profile = openProfileThroughTheWindow();
    ASSERT_NE(profile, nullptr);

    goOffline();
    click(profile->content().logOutButton());
    ASSERT_TRUE(drive([&] { return !profile->content().isSigningOut(); }));
    settle();
    EXPECT_TRUE(root().get<UserModel>().isVerified()) << "no answer: still signed in";
    EXPECT_EQ(toastsSaying(ProfilePictureSheet::editOfflineMessage), 1);

    backOnline();
    restartService();
    click(profile->content().logOutButton());
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); })) << "the profile closes";
    EXPECT_EQ(service.requestsTo("POST", "/security/signout").size(), 1u) << "answered \"not-logged-in\"";
    EXPECT_EQ(toastsSaying(KelvantoApp::signInEndedMessage), 0) << "the player asked for it";
    expectSignedOutFreePlay();
}

// The token set belongs to the address that issued it: a start with another service address is
// signed out, and that service never receives the token, not even when a request goes to it.
TEST_F(SignInLifetime, ATokenIsNeverSentToAnotherAddress)
{
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    const auto stored = await(platform::platformServices().secureStore.read(platform::tokenStringKey, service.baseUrl()));
    ASSERT_TRUE(stored.has_value()) << "stored for the address that issued it";
    const auto token = Tokens::fromJson(Json::parse(*stored)).accessToken;

    TestWebService other;
    other.start();
    testing_support::CapturingLogger log;
    restartApp(other.baseUrl());

    expectSignedOutFreePlay();
    EXPECT_TRUE(log.anyLineContains("another web service address")) << "the log says why";
    clickTab(TabBarItem::activity);
    settle();
    clickTab(TabBarItem::freeplay);
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    EXPECT_FALSE(other.requests().empty());
    EXPECT_FALSE(other.anyRequestContains(token)) << "the first service's token never reached the second";

    // Back to the first address: the second service's sign-in does not go there either.
    service.clearLog();
    restartApp(service.baseUrl());
    expectSignedOutFreePlay();
    clickTab(TabBarItem::activity);
    settle();
    EXPECT_TRUE(noneCarriedAToken(service));
    other.stop();
}

// An item that an older version left in the keyring (no address) is used for no service: a fresh
// data folder opens signed out and its token is never sent. A sign-in stored now, with its
// address, outlives the restart, but not a change of the service address.
TEST_F(SignInLifetime, TheKeyringKeepsASignInForItsAddressOnlyAndAnOldItemForNone)
{
    if (const auto reason = testing_support::privateKeyringUnavailableReason(); !reason.empty())
        GTEST_SKIP() << reason;
    // A token the service accepts, as an older version stored it.
    const Json oldTokens = service.issueTokens(ids::drummerEmail);
    ASSERT_TRUE(testing_support::storeWithoutAddress(platform::tokenStringKey, oldTokens.dump()));
    service.clearLog();
    auto& firstRun = storeInKeyring();
    restartApp(std::nullopt, &firstRun);

    EXPECT_FALSE(firstRun.fellBackToMemory());
    expectSignedOutFreePlay();
    clickTab(TabBarItem::activity);
    settle();
    EXPECT_TRUE(noneCarriedAToken(service));
    EXPECT_FALSE(service.anyRequestContains(oldTokens["accessToken"].get<std::string>()));

    clickTab(TabBarItem::freeplay);
    signInThroughTheWindow(ids::drummerEmail, ids::drummerPassword);
    auto& secondRun = storeInKeyring();
    restartApp(std::nullopt, &secondRun);
    EXPECT_TRUE(root().get<UserModel>().isVerified()) << "the keyring kept the sign-in";
    EXPECT_TRUE(showsPresetGrid());
    EXPECT_FALSE(secondRun.fellBackToMemory());

    // The same keyring, another service address: signed out, and the log says why.
    TestWebService other;
    other.start();
    testing_support::CapturingLogger log;
    auto& thirdRun = storeInKeyring();
    restartApp(other.baseUrl(), &thirdRun);
    expectSignedOutFreePlay();
    EXPECT_TRUE(log.anyLineContains("another web service address"));
    EXPECT_TRUE(noneCarriedAToken(other));
    EXPECT_FALSE(await(thirdRun.holdsAny(platform::tokenStringKey))) << "the sign-out removed the item";
    other.stop();
}

}  // namespace
}  // namespace kelvanto::testing
