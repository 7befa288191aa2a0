// The account roads through the window's own components, against the test web service over
// loopback, on a real database file with the host's exports recorded: the app is started as the
// program starts it, the Free Play tab shows the signed-out screen, "Log in" opens the form, and
// a refused, an unanswered, an unverified (verified through the banner's link) and a successful
// sign-in end as a player sees them;
// registration goes through the code page to a signed-in account.
#include "account_road.h"

#include "services/platform/url_launcher.h"
#include "widgets/kelvanto_toast.h"

namespace kelvanto::testing {
namespace {

TEST_F(AccountRoad, SigningInFromTheWindowLoadsTheAccountAndShowsThePresets)
{
    auto& form = openLogin();
    submit(form, "  drummer@example.com ", "correct-horse-1");
    EXPECT_TRUE(form.isBusy());
    EXPECT_FALSE(AccountFormPage::of(form)->closeAllowed()) << "no cancel while signing in";
    ASSERT_TRUE(drive([&] { return showsPresetGrid(); })) << "the Free Play tab shows the preset grid";
    settle();
    EXPECT_EQ(left().routeCount(), 1u) << "the login page has closed";
    EXPECT_TRUE(root().get<UserModel>().isVerified());
    EXPECT_EQ(root().get<DrumKitModel>().drumKits().size(), 2u) << "the account's kits are stored";
    const auto& requests = service.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().path, "/security/signin");
    EXPECT_NE(requests.front().body.find("\"drummer@example.com\""), std::string::npos) << "the address is sent trimmed";
    bool kitSent = false;
    for (const auto& call : fake_host::calls())
        kitSent = kitSent || call.name == "setupDrumKit";
    EXPECT_TRUE(kitSent) << "the selected kit goes to the host";
}

TEST_F(AccountRoad, ARefusedOrUnansweredSignInShowsItsMessageAndKeepsEverything)
{
    static_cast<void>(platform.preferences().setBool("didConnectToDevices", true));
    auto& form = openLogin();
    submit(form, "drummer@example.com", "1234567");
    EXPECT_FALSE(form.isBusy()) << "a seven-character password is refused here";
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(form.passwordField().errorMessage(), juce::String("Password needs to be 8 characters or more."));

    struct Refusal {
        const char* email;
        const char* password;
        FormValidationState shown;
        const char* text;
    };
    for (const Refusal& refusal : {Refusal{"drummer@example.com", "wrong-password-1", FormValidationState::passwordInvalid,
                                           "Incorrect password. Please try again."},
                                   Refusal{"nobody@example.com", "whatever-pass-1", FormValidationState::emailMissing,
                                           "Can't find an account with this email address."}}) {
        SCOPED_TRACE(refusal.email);
        submit(form, refusal.email, refusal.password);
        ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
        EXPECT_EQ(form.banner().state(), refusal.shown) << "the service's message shows";
        settle();
        EXPECT_EQ(form.banner().shownText(), juce::String(refusal.text));
    }
    EXPECT_TRUE(AccountFormPage::of(form)->closeAllowed());
    EXPECT_FALSE(root().get<UserModel>().user().has_value());
    EXPECT_TRUE(platform.preferences().getBool("didConnectToDevices").value_or(false)) << "a refused sign-in resets nothing";

    goOffline();
    submit(form, "drummer@example.com", "correct-horse-1");
    ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
    EXPECT_EQ(form.banner().state(), FormValidationState::networkIssue);
    EXPECT_EQ(left().topRoute()->page().getComponentID(), topPage().getComponentID());
    EXPECT_NE(dynamic_cast<LoginScreen*>(&topPage()), nullptr) << "the form stays open";
}

TEST_F(AccountRoad, AnUnverifiedAddressIsVerifiedThroughTheBannersLink)
{
    auto& form = openLogin();
    submit(form, "new@example.com", "unverified-pass-1");
    ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
    ASSERT_EQ(form.banner().state(), FormValidationState::emailNotVerified);
    settle();
    EXPECT_TRUE(form.banner().shownText().contains("Please click here to continue"));

    form.verifyLoginTapped();
    settle();
    auto* verify = dynamic_cast<VerifyAccountScreen*>(&topPage());
    ASSERT_NE(verify, nullptr);
    ASSERT_TRUE(drive([&] { return verify->content().codeForm() != nullptr; })) << "the code form follows the spinner";
    auto& codeForm = *verify->content().codeForm();
    const auto code = service.verificationCode(codeForm.vid());
    ASSERT_TRUE(code.has_value());

    // The code pasted into the first box fills all six and is checked at once.
    codeForm.codeBoxes().verifyCodeUpdated(1, juce::String(*code));
    EXPECT_TRUE(codeForm.isVerifying());
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating() && showsPresetGrid(); }))
        << "signed in: the verification page and the login form close";
    EXPECT_TRUE(root().get<UserModel>().isVerified());
}

TEST_F(AccountRoad, ANewAccountIsCreatedVerifiedAndSignedIn)
{
    auto* signedOut = signedOutScreen();
    ASSERT_NE(signedOut, nullptr);
    tap(signedOut->createAccountButton());
    settle();
    auto* page = dynamic_cast<CreateAccountScreen*>(&topPage());
    ASSERT_NE(page, nullptr);
    auto& form = page->form();
    form.nameField().editor().setText("Jo Drummer");
    form.emailField().editor().setText("jo@example.com");
    form.passwordField().editor().setText("a-long-password");
    tap(form.createButton());
    EXPECT_TRUE(form.termsError()) << "the terms are not accepted yet";
    EXPECT_FALSE(form.isBusy());
    EXPECT_TRUE(service.requests().empty());

    tap(form.termsRow());
    EXPECT_TRUE(form.termsAccepted());
    EXPECT_FALSE(form.termsError());
    tap(form.createButton());
    ASSERT_TRUE(drive([&] { return dynamic_cast<CreateAccountVerifyScreen*>(&topPage()) != nullptr; })) << "the code page";
    settle();
    auto* codePage = dynamic_cast<CreateAccountVerifyScreen*>(&topPage());
    auto& codeForm = *codePage->content().codeForm();

    // A wrong code keeps the player where they are and signs nobody out.
    const auto code = service.verificationCode(codeForm.vid()).value_or("no code");
    codeForm.codeBoxes().verifyCodeUpdated(1, code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(drive([&] { return !codeForm.isVerifying(); }));
    EXPECT_TRUE(codeForm.errorBanner().state().has_value());

    events.events.clear();
    codeForm.codeBoxes().verifyCodeUpdated(1, juce::String(code));
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); })) << "every account page closes";
    EXPECT_TRUE(root().get<UserModel>().isVerified());
    int created = 0;
    for (const auto& event : events.events)
        created += event.name == "account_created" ? 1 : 0;
    EXPECT_EQ(created, 1);
}

TEST_F(AccountRoad, TheCodeBoxesTakeDigitsPastesAndBackspaceAndResendRunsOnce)
{
    auto mailing =
        SecurityApiService::verifyEmailAccount(VerifyAccountRequest{"new@example.com"}, VerifyAccountType::verifyEmail);
    ASSERT_TRUE(drive([&] { return mailing.isDone(); }));
    VerifyAccountWidget codeForm(AccountContext{root()}, mailing.result(), VerifyAccountType::verifyEmail, nullptr);
    codeForm.setBounds(0, 0, 375, 600);
    auto& boxes = codeForm.codeBoxes();
    // The editor reports a change by a message, as when the player types or pastes.
    const auto edit = [this](VerifyCodeTextField& box, const char* text) {
        box.editor().setText(text);
        settle();
    };

    // Letters are dropped; a digit typed after (or before) the old one replaces it.
    edit(boxes.box(1), "a7");
    EXPECT_EQ(boxes.box(1).shownText(), "7");
    EXPECT_EQ(boxes.focusedBox(), 2);
    edit(boxes.box(1), "78");
    EXPECT_EQ(boxes.box(1).shownText(), "8");
    edit(boxes.box(1), "38");
    EXPECT_EQ(boxes.box(1).shownText(), "3");

    // A code pasted into box 4 fills boxes 4 to 6 and sends nothing while boxes 2 and 3 are empty.
    service.clearLog();
    edit(boxes.box(4), "123456");
    EXPECT_EQ(boxes.box(6).shownText(), "3");
    EXPECT_EQ(boxes.box(2).shownText(), "");
    EXPECT_FALSE(codeForm.isVerifying());
    EXPECT_EQ(boxes.focusedBox(), 5);

    // Backspace in the empty box 3 moves to box 2 and changes no box.
    boxes.box(3).editor().keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(boxes.focusedBox(), 2);
    EXPECT_EQ(boxes.box(4).shownText(), "1");

    // "Verify" with an incomplete code sends nothing and says why.
    tap(codeForm.verifyButton());
    EXPECT_EQ(codeForm.errorBanner().state(), FormValidationState::formMissingFields);

    // Two taps on "Resend code" while the first runs send one request.
    tap(codeForm.resendButton());
    tap(codeForm.resendButton());
    ASSERT_TRUE(drive([&] { return !codeForm.isResending(); }));
    int resends = 0;
    for (const auto& request : service.requests())
        resends += request.path == "/security/resend-verification" ? 1 : 0;
    EXPECT_EQ(resends, 1);
    EXPECT_EQ(codeForm.successBanner().state(), FormValidationState::codeResent);
    EXPECT_FALSE(codeForm.errorBanner().state().has_value());
    bool verifySent = false;
    for (const auto& request : service.requests())
        verifySent = verifySent || request.path == "/security/verify-email-step2";
    EXPECT_FALSE(verifySent) << "no incomplete code ever goes out";
}

// A computer without a browser or mail program.
class RefusingUrlLauncher final : public platform::UrlLauncher {
public:
    runtime::Task<bool> canLaunch(const std::string&) override { return runtime::completedTask(false); }
    runtime::Task<bool> launch(const std::string& url) override
    {
        launched.push_back(url);
        return runtime::completedTask(false);
    }
    std::vector<std::string> launched;
};

TEST_F(AccountRoad, ATermsLinkOpensItsPageWithoutTickingTheBoxAndSaysSoWhenNothingOpensIt)
{
    RefusingUrlLauncher refusing;
    platform::ScopedUrlLauncher installed(refusing);
    tap(signedOutScreen()->createAccountButton());
    settle();
    auto& form = dynamic_cast<CreateAccountScreen&>(topPage()).form();
    auto& terms = form.termsText();
    const auto link = terms.runArea(1).getBounds().getCentre();
    const auto plain = terms.runArea(0).getBounds().getCentre();
    EXPECT_TRUE(terms.hitTest(juce::roundToInt(link.x), juce::roundToInt(link.y))) << "the link takes the tap";
    EXPECT_FALSE(terms.hitTest(juce::roundToInt(plain.x), juce::roundToInt(plain.y))) << "the rest goes to the row";

    terms.mouseUp(mouseEventAt(terms, link));
    ASSERT_TRUE(drive([&] { return findChild<KelvantoToastWidget>(*app) != nullptr; })) << "a short message says so";
    ASSERT_EQ(refusing.launched.size(), 1u);
    EXPECT_NE(refusing.launched[0].find("/pages/terms-and-conditions"), std::string::npos);
    EXPECT_FALSE(form.termsAccepted());
    EXPECT_EQ(findChild<KelvantoToastWidget>(*app)->message(), KelvantoApp::linkNotOpenedMessage(refusing.launched[0]));
    // The address is broken into lines where it would run past the banner's edge.
    EXPECT_EQ(KelvantoApp::linkNotOpenedMessage("https://www.kelvanto.app/pages/terms-and-conditions"),
              "The page could not be opened: no web browser answered. Its address is "
              "https://www.kelvanto.app/\npages/terms-and-conditions");
    EXPECT_EQ(KelvantoApp::linkNotOpenedMessage("mailto:help%40example.com?body=Hi%21&subject=Kelvanto%20Support"),
              "The e-mail could not be written: no e-mail program answered. Write to help@example.com yourself.");
}

// A pasted megabyte stops at the field's limit, far beyond any real address, name or password, and
// what goes to the service is no bigger than that.
TEST_F(AccountRoad, PastedMegabytesStopAtTheFieldAndNeverReachTheService)
{
    const juce::String megabyte = juce::String::repeatedString("a", 1 << 20);
    auto& form = openLogin();
    auto& email = form.emailField().editor();
    auto& password = form.passwordField().editor();
    email.grabKeyboardFocus();
    email.insertTextAtCaret(megabyte + "@example.com");  // what a paste does
    password.insertTextAtCaret(megabyte);
    EXPECT_EQ(email.getTotalNumChars(), KelvantoTextInputExtension::longestText(KelvantoTextInput::email));
    EXPECT_EQ(password.getTotalNumChars(), KelvantoTextInputExtension::longestText(KelvantoTextInput::password));
    tap(form.logInButton());
    settle();
    EXPECT_TRUE(service.requests().empty()) << "the cut address is no address";
    EXPECT_EQ(form.emailField().errorMessage(), juce::String("Email address needs to be in the right format."));

    email.selectAll();
    email.insertTextAtCaret("drummer@example.com");
    tap(form.logInButton());
    ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
    ASSERT_EQ(service.requestsTo("POST", "/security/signin").size(), 1u);
    const auto sent = service.requestsTo("POST", "/security/signin").front().json();
    EXPECT_EQ(sent["password"].get<std::string>().size(),
              static_cast<std::size_t>(KelvantoTextInputExtension::longestText(KelvantoTextInput::password)));
    EXPECT_LT(sent.dump().size(), 1024u);
}

}  // namespace
}  // namespace kelvanto::testing
