// The account roads in a real window on a private X display, walked with the X server's keyboard
// and mouse as a player walks them, against the test web service: every code page takes typed
// digits without a click, a complete code is checked once, the login form's "here" link ends
// signed in with no form left, and the profile photo's chooser opens once and cancels silently.
#include "account_road_window.h"

#include "screens/account/change_email_screen.h"
#include "screens/account/change_password_screen.h"
#include "screens/account/edit_account_verify_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/image_file_picker.h"
#include "screens/account/profile_picture_sheet.h"
#include "screens/account/profile_screen.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <sys/stat.h>

namespace kelvanto::testing {
namespace {

class AccountWindow : public AccountRoadInWindow {
protected:
    void SetUp() override
    {
        AccountRoadInWindow::SetUp();
        if (!IsSkipped())
            recordMailedCodes();
    }

    void type(const std::string& text)
    {
        input->focusWindowOf(*app);
        input->type(text);
        pause();
    }
    // Types as a player does, a key at a time with the answer to each in before the next.
    void typeSlowly(const std::string& text)
    {
        for (const char c : text)
            type(std::string(1, c));
    }
    void click(juce::Component& component, int clicks = 1)
    {
        input->focusWindowOf(*app);
        input->click(component, clicks);
        pause();
    }

    template <typename Page> Page* waitForTopPage()
    {
        Page* page = nullptr;
        drive([&] {
            page = dynamic_cast<Page*>(&topPage());
            return page != nullptr && !left().isAnimating();
        });
        return page;
    }

    int requestsTo(const std::string& path) { return static_cast<int>(service.requestsTo("POST", path).size()); }

    // From the forgotten password's first step, its field holding an address and the focus:
    // Return, a new password typed twice with Return after each; the code step's form, once it
    // shows (null if it does not).
    VerifyAccountWidget* typeResetUpToTheCode(ForgotPasswordFlow& flow)
    {
        press("Return");
        if (!drive([&] { return flow.resetStep() != nullptr; }))
            return nullptr;
        pause();
        type("new-password-1");
        press("Return");
        type("new-password-1");
        press("Return");
        if (!drive([&] { return flow.codeStep() != nullptr && flow.codeStep()->codeForm() != nullptr; }))
            return nullptr;
        pause();
        return flow.codeStep()->codeForm();
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    // A six-digit code that is not `right`.
    static std::string wrongCode(const std::string& right, char digit)
    {
        return right == std::string(6, digit) ? "135790" : std::string(6, digit);
    }
};

TEST_F(AccountWindow, TheLoginLinkEndsSignedInWithNoFormLeft)
{
    click(signedOutScreen()->logInButton());
    auto* login = waitForTopPage<LoginScreen>();
    ASSERT_NE(login, nullptr);
    auto& form = login->form();
    // The e-mail field has the focus on arrival; Return moves on to the password, which signs in.
    type("new@example.com");
    EXPECT_EQ(form.emailField().text(), "new@example.com");
    press("Return");
    type("unverified-pass-1");
    EXPECT_EQ(form.passwordField().text(), "unverified-pass-1");
    press("Return");
    ASSERT_TRUE(drive([&] { return form.banner().state() == FormValidationState::emailNotVerified; }));
    settle();

    auto& text = form.banner().textView();
    input->click(text, text.linkArea().getBounds().getCentre().roundToInt());
    auto* verify = waitForTopPage<VerifyAccountScreen>();
    ASSERT_NE(verify, nullptr) << "\"here\" opens the verification page";
    ASSERT_TRUE(drive([&] { return verify->content().codeForm() != nullptr; }));
    pause();
    const auto code = service.verificationCode(verify->content().codeForm()->vid());
    ASSERT_TRUE(code.has_value());

    type(*code);
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating() && showsPresetGrid(); }))
        << "signed in, with neither the code page nor the login form left";
    EXPECT_TRUE(root.get<UserModel>().isVerified());
    EXPECT_EQ(requestsTo("/security/verify-email-step2"), 1);
}

TEST_F(AccountWindow, RegistrationIsTypedWithoutAClickAndEachFinishedCodeIsCheckedOnce)
{
    click(signedOutScreen()->createAccountButton());
    auto* page = waitForTopPage<CreateAccountScreen>();
    ASSERT_NE(page, nullptr);
    auto& form = page->form();
    type("Jo Drummer");
    EXPECT_EQ(form.nameField().text(), "Jo Drummer") << "the first field has the focus on arrival";
    press("Return");
    type("jo@example.com");
    press("Return");
    type("a-long-password");
    EXPECT_EQ(form.emailField().text(), "jo@example.com");
    EXPECT_EQ(form.passwordField().text(), "a-long-password");
    click(form.termsRow());
    click(form.createButton());
    auto* codePage = waitForTopPage<CreateAccountVerifyScreen>();
    ASSERT_NE(codePage, nullptr);
    auto& codeForm = *codePage->content().codeForm();
    auto& boxes = codeForm.codeBoxes();
    const auto code = service.verificationCode(codeForm.vid()).value_or("");
    ASSERT_EQ(code.size(), 6u);
    const auto checks = [&] { return requestsTo("/security/verify-email-step2"); };

    // Typed without a click: the first box has the focus. A wrong code is checked once.
    type(wrongCode(code, '1'));
    ASSERT_TRUE(drive([&] { return !codeForm.isVerifying() && codeForm.errorBanner().state().has_value(); }));
    EXPECT_EQ(checks(), 1);

    // Typed over the six full boxes: one check, when the sixth digit is in, not one per digit.
    click(boxes.box(1));
    typeSlowly(wrongCode(code, '2'));
    ASSERT_TRUE(drive([&] { return !codeForm.isVerifying(); }));
    pause(500);
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(boxes.box(6).shownText(), code == "222222" ? "0" : "2");

    // A stray letter changes nothing: the box keeps its digit and the focus, and the next digit
    // goes into the same box. A digit changed in the middle of a full code sends nothing.
    click(boxes.box(3));
    const auto second = boxes.box(2).shownText();
    type("x");
    EXPECT_EQ(focused(), &boxes.box(3).editor());
    EXPECT_EQ(boxes.box(3).shownText().length(), 1);
    type("7");
    EXPECT_EQ(boxes.box(3).shownText(), "7");
    EXPECT_EQ(boxes.box(2).shownText(), second);
    EXPECT_EQ(focused(), &boxes.box(4).editor());
    pause(500);
    EXPECT_EQ(checks(), 2);

    // The right code, typed over the boxes, signs in and closes every account page.
    click(boxes.box(1));
    type(code);
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); }));
    EXPECT_TRUE(root.get<UserModel>().isVerified());
    EXPECT_EQ(checks(), 3);
}

TEST_F(AccountWindow, TheForgotPasswordStepsAreTypedWithoutAClick)
{
    click(signedOutScreen()->logInButton());
    auto* login = waitForTopPage<LoginScreen>();
    ASSERT_NE(login, nullptr);
    type("drummer@example.com");
    click(login->form().forgotPasswordButton());
    auto* page = waitForTopPage<ForgotPasswordScreen>();
    ASSERT_NE(page, nullptr);
    auto& flow = page->flow();
    ASSERT_NE(flow.emailStep(), nullptr);
    EXPECT_EQ(flow.emailStep()->emailField().text(), "drummer@example.com");
    // The e-mail field has the focus: Return sends it.
    auto* codeForm = typeResetUpToTheCode(flow);
    ASSERT_NE(codeForm, nullptr);
    const auto code = service.verificationCode(codeForm->vid());
    ASSERT_TRUE(code.has_value());
    type(*code);
    EXPECT_NE(waitForTopPage<ForgotPasswordCompleteScreen>(), nullptr) << "the code typed without a click was accepted";
    EXPECT_EQ(requestsTo("/security/reset-password-step3"), 1);
}

TEST_F(AccountWindow, AnAccountEditsCodePageIsTypedWithoutAClick)
{
    signIn("drummer@example.com", "correct-horse-1");
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ChangeEmailScreen>(AccountContext{root})));
    auto* page = waitForTopPage<ChangeEmailScreen>();
    ASSERT_NE(page, nullptr);
    click(page->form().newField());
    type("drummer2@example.com");
    // A double click on "Change email": the second click comes while the code page slides in,
    // and must not land on what of it passes under the pointer.
    auto& button = page->form().submitButton();
    const auto where = app->getLocalPoint(&button, button.getLocalBounds().getCentre());
    input->click(*app, where);
    ASSERT_TRUE(drive([&] { return dynamic_cast<EditAccountVerifyScreen*>(&topPage()) != nullptr; }, 2000));
    input->click(*app, where);
    auto* verify = waitForTopPage<EditAccountVerifyScreen>();
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(requestsTo("/security/change-email-step1"), 1);
    const auto code = service.verificationCode(verify->content().codeForm()->vid());
    ASSERT_TRUE(code.has_value());
    type(*code);
    EXPECT_NE(waitForTopPage<EditAccountCompleteScreen>(), nullptr) << "the code typed without a click was accepted";
    EXPECT_EQ(requestsTo("/security/change-email-step2"), 1);
    EXPECT_EQ(requestsTo("/security/change-email-step1"), 1) << "no second code was asked for";
    EXPECT_EQ(requestsTo("/security/resend-verification"), 0) << "nothing was resent";
}

// A field's Return that gives its focus up (the form's "done"), on input that sends nothing or is
// refused, and then Escape: the page closes, as it does while a field has the focus.
class EscapeAfterReturn : public AccountWindow {
protected:
    template <typename Page> void escapeCloses(Page* page)
    {
        ASSERT_NE(page, nullptr);
        pause();
        EXPECT_NE(focused(), nullptr) << typeid(Page).name() << ": the page keeps the keyboard focus";
        press("Escape");
        EXPECT_TRUE(drive([&] { return !left().isShowingPage(*page) && !left().isAnimating(); }))
            << typeid(Page).name() << " is left open";
        pause();
    }
};

TEST_F(EscapeAfterReturn, SignedOutPages)
{
    click(signedOutScreen()->logInButton());
    auto* login = waitForTopPage<LoginScreen>();
    ASSERT_NE(login, nullptr);
    type("drummer@example.com");
    press("Return");
    type("short");
    press("Return");
    // A loaded machine may take longer than the pause to hand the key over: wait for its answer.
    EXPECT_TRUE(drive([&] {
        return login->form().passwordField().errorMessage() == juce::String("Password needs to be 8 characters or more.");
    })) << login->form().passwordField().errorMessage().value_or("(no message)");
    escapeCloses(login);

    click(signedOutScreen()->createAccountButton());
    auto* create = waitForTopPage<CreateAccountScreen>();
    ASSERT_NE(create, nullptr);
    type("Jo Drummer");
    press("Return");
    type("jo@example.com");
    press("Return");
    type("a-long-password");
    press("Return");
    EXPECT_TRUE(drive([&] { return create->form().termsError(); })) << "the terms are not accepted: nothing is sent";
    escapeCloses(create);

    // The forgotten password's first step, then its code step after a wrong code.
    click(signedOutScreen()->logInButton());
    login = waitForTopPage<LoginScreen>();
    ASSERT_NE(login, nullptr);
    click(login->form().forgotPasswordButton());
    auto* forgot = waitForTopPage<ForgotPasswordScreen>();
    ASSERT_NE(forgot, nullptr);
    press("Return");
    ASSERT_NE(forgot->flow().emailStep(), nullptr);
    EXPECT_TRUE(drive([&] {
        return forgot->flow().emailStep()->emailField().errorMessage() == juce::String("Email can't be empty.");
    })) << forgot->flow().emailStep()->emailField().errorMessage().value_or("(no message)");
    escapeCloses(forgot);

    click(login->form().forgotPasswordButton());
    forgot = waitForTopPage<ForgotPasswordScreen>();
    ASSERT_NE(forgot, nullptr);
    type("drummer@example.com");
    auto* codeForm = typeResetUpToTheCode(forgot->flow());
    ASSERT_NE(codeForm, nullptr);
    type(wrongCode(service.verificationCode(codeForm->vid()).value_or(""), '3'));
    ASSERT_TRUE(drive([&] { return !codeForm->isVerifying() && codeForm->errorBanner().state().has_value(); }));
    escapeCloses(forgot);
    escapeCloses(login);
}

TEST_F(EscapeAfterReturn, SignedInPages)
{
    signIn("drummer@example.com", "correct-horse-1");
    const auto openProfile = [&] {
        static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root})));
        return waitForTopPage<ProfileScreen>();
    };
    auto* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    click(profile->content().nameRow());
    press("Return");
    EXPECT_FALSE(profile->content().nameField().editor().hasKeyboardFocus(false)) << "Return is the field's \"done\"";
    escapeCloses(profile);

    profile = openProfile();
    ASSERT_NE(profile, nullptr);
    click(profile->content().emailRow());
    auto* email = waitForTopPage<ChangeEmailScreen>();
    ASSERT_NE(email, nullptr);
    click(email->form().newField());
    type("not-an-address");
    press("Return");
    EXPECT_EQ(email->form().newField().errorMessage(), juce::String("Email address needs to be in the right format."));
    escapeCloses(email);

    click(profile->content().passwordRow());
    auto* password = waitForTopPage<ChangePasswordScreen>();
    ASSERT_NE(password, nullptr);
    type("correct-horse-1");
    press("Return");
    type("new-password-1");
    press("Return");
    type("new-password-2");
    press("Return");
    EXPECT_EQ(password->form().banner().state(), FormValidationState::wrongPassword);
    escapeCloses(password);

    // The code page of a change of address, after a wrong code.
    click(profile->content().emailRow());
    email = waitForTopPage<ChangeEmailScreen>();
    ASSERT_NE(email, nullptr);
    click(email->form().newField());
    type("drummer2@example.com");
    press("Return");
    auto* verify = waitForTopPage<EditAccountVerifyScreen>();
    ASSERT_NE(verify, nullptr);
    pause();
    auto& codeForm = *verify->content().codeForm();
    type(wrongCode(service.verificationCode(codeForm.vid()).value_or(""), '4'));
    ASSERT_TRUE(drive([&] { return !codeForm.isVerifying() && codeForm.errorBanner().state().has_value(); }));
    escapeCloses(verify);
    escapeCloses(email);
    escapeCloses(profile);
}

// The profile page of a signed-in player, with its picture sheet open.
class ProfileWindow : public AccountWindow {
protected:
    ProfilePictureSheet* openSheet()
    {
        signIn("drummer@example.com", "correct-horse-1");
        static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root})));
        auto* profile = waitForTopPage<ProfileScreen>();
        if (profile == nullptr)
            return nullptr;
        click(profile->content().changePictureButton());
        ProfilePictureSheet* sheet = nullptr;
        drive([&] {
            sheet = findChild<ProfilePictureSheet>(*app);
            return sheet != nullptr && !app->rootNavigator().isAnimating();
        });
        pause();
        if (sheet == nullptr)
            ADD_FAILURE() << "no sheet; the window shows " << typeid(app->rootNavigator().topRoute()->page()).name() << " over "
                          << typeid(topPage()).name();
        return sheet;
    }
    int chooserCount() const
    {
        int count = 0;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            count += countIn(*juce::Desktop::getInstance().getComponent(i));
        return count;
    }
    static int countIn(juce::Component& component)
    {
        int count = dynamic_cast<juce::FileChooserDialogBox*>(&component) != nullptr && component.isVisible() ? 1 : 0;
        for (auto* child : component.getChildren())
            count += countIn(*child);
        return count;
    }
};

TEST_F(ProfileWindow, TwoQuickClicksOpenOneChooserWhoseCancelIsSilent)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own chooser is installed here; this walks the app's";
    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto* choose = sheet->entryLabelled("Choose Photo");
    ASSERT_NE(choose, nullptr);
    click(*choose, 2);
    pause(500);
    EXPECT_EQ(chooserCount(), 1);
    auto* box = findChild<juce::FileChooserDialogBox>(*app);
    ASSERT_NE(box, nullptr) << "the chooser shows over the window";
    EXPECT_TRUE(box->isParentOf(focused()) || box == focused()) << "and has the keyboard focus";

    press("Escape");
    ASSERT_TRUE(drive([&] { return chooserCount() == 0 && !ImageFilePicker::isChooserOpen(); })) << "Escape cancels the chooser";
    pause(500);
    EXPECT_EQ(findChild<KelvantoToastWidget>(*app), nullptr) << "a cancel says nothing";
    EXPECT_EQ(findChild<ProfilePictureSheet>(*app), sheet) << "the sheet stays open";
    EXPECT_TRUE(service.requestsTo("POST", "/users/self/profile").empty());

    // Escape closes the sheet too.
    press("Escape");
    EXPECT_TRUE(drive([&] { return findChild<ProfilePictureSheet>(*app) == nullptr; }));
}

TEST_F(ProfileWindow, EscapeAndLeavingAFieldUndoOrSaveItsEditAndEscapeClosesTheFocusedPage)
{
    signIn("drummer@example.com", "correct-horse-1");
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root})));
    auto* page = waitForTopPage<ProfileScreen>();
    ASSERT_NE(page, nullptr);
    auto& profile = page->content();
    const auto stored = profile.nameField().text();
    const auto updates = [&] { return service.requestsTo("PUT", "/users/self").size(); };

    // An edit shows its mark; Escape takes it back and sends nothing.
    click(profile.nameRow());
    press("End");
    type("s");
    EXPECT_TRUE(profile.nameMark().showsUnsavedEdit());
    press("Escape");
    EXPECT_EQ(profile.nameField().text(), stored);
    EXPECT_FALSE(profile.nameMark().showsUnsavedEdit());
    EXPECT_EQ(dynamic_cast<ProfileScreen*>(&topPage()), page) << "Escape with an edit only takes the edit back";

    // Leaving the field saves the edit, once.
    click(profile.nameRow());
    press("End");
    type("s");
    click(profile.usernameField());
    ASSERT_TRUE(drive([&] { return updates() == 1 && !profile.isBusy(); }));
    pause(500);
    EXPECT_EQ(updates(), 1u);
    EXPECT_EQ(service.requestsTo("PUT", "/users/self").back().json()["newName"], (stored + "s").toStdString());
    EXPECT_FALSE(profile.nameMark().showsUnsavedEdit());

    // Escape in a field without an edit is the page's: the profile closes.
    press("Escape");
    EXPECT_TRUE(drive([&] { return dynamic_cast<ProfileScreen*>(&topPage()) == nullptr && !left().isAnimating(); }));
}

TEST_F(ProfileWindow, AFailedRemovalIsToldOnTheProfilePageAndTheSheetStaysOpen)
{
    const auto picture = service.baseUrl() + "/pictures/dana-1.jpg";
    service.withContent([&](ServiceContent& content) {
        if (auto* user = content.findUser("drummer@example.com"))
            user->profilePictureUrl = picture;
    });
    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto* remove = sheet->entryLabelled("Delete Current Photo");
    ASSERT_NE(remove, nullptr);
    service.scriptError("DELETE", "/users/self/profile", 500, "server-error");
    click(*remove);
    KelvantoButton* confirm = nullptr;
    ASSERT_TRUE(drive([&] { return (confirm = findButton(*app, "Delete")) != nullptr && !app->rootNavigator().isAnimating(); }));
    pause();
    click(*confirm);

    KelvantoToastWidget* toast = nullptr;
    ASSERT_TRUE(drive([&] { return (toast = findChild<KelvantoToastWidget>(*app)) != nullptr; }));
    EXPECT_EQ(toast->message(), ProfilePictureSheet::editOfflineMessage);
    EXPECT_EQ(toast->icon(), ToastIcon::alert);
    EXPECT_TRUE(left().isParentOf(toast)) << "on the profile page, as the upload's failures are, not across the window";
    EXPECT_EQ(toast->getWidth(), left().getWidth());
    EXPECT_EQ(findChild<ProfilePictureSheet>(*app), sheet) << "the sheet stays open for another try";
    EXPECT_EQ(service.requestsTo("DELETE", "/users/self/profile").size(), 1u);
}

// Hands over one path, as if the player had chosen it.
class ChosenPath final : public ImageFilePicker {
public:
    explicit ChosenPath(juce::File file)
        : file_(std::move(file))
    {
    }
    runtime::Task<std::optional<juce::File>> pickImage() override
    {
        return runtime::completedTask(std::optional<juce::File>(file_));
    }

private:
    juce::File file_;
};

TEST_F(ProfileWindow, APipeNamedLikeAPictureIsRefusedUnread)
{
    const auto folder = juce::File::createTempFile("pipe-photo");
    ASSERT_TRUE(folder.createDirectory());
    const auto pipe = folder.getChildFile("x.jpg");
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ChosenPath chosen(pipe);
    ScopedImageFilePicker installed(chosen);

    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    click(*sheet->entryLabelled("Choose Photo"));
    KelvantoToastWidget* toast = nullptr;
    ASSERT_TRUE(drive([&] { return (toast = findChild<KelvantoToastWidget>(*app)) != nullptr; }, 5000)) << "refused at once";
    EXPECT_EQ(toast->message(), ProfilePictureSheet::unreadablePhotoMessage);
    EXPECT_TRUE(service.requestsTo("POST", "/users/self/profile").empty());
    folder.deleteRecursively();
}

}  // namespace
}  // namespace kelvanto::testing
