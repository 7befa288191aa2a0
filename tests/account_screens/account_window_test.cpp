// The account roads in a real window on a private X display, walked with the X server's keyboard
// and mouse as a player walks them, against the test web service: every code page takes typed
// digits without a click, a complete code is checked once, the login form's "here" link ends
// signed in with no form left, the profile photo's chooser opens once and cancels silently, and a
// file refused on this computer says why in the picture sheet.
#include "account_window.h"
#include "picture_files.h"

#include "screens/account/change_email_screen.h"
#include "screens/account/change_password_screen.h"
#include "screens/account/delete_account_screen.h"
#include "screens/account/edit_account_verify_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/image_file_picker.h"
#include "screens/account/profile_picture_sheet.h"
#include "screens/account/profile_screen.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto::testing {
namespace {

TEST_F(AccountWindow, TheLoginLinkEndsSignedInWithNoFormLeft)
{
    auto* login = clickLogIn();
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
    EXPECT_TRUE(root().get<UserModel>().isVerified());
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
    EXPECT_TRUE(root().get<UserModel>().isVerified());
    EXPECT_EQ(checks(), 3);
}

TEST_F(AccountWindow, TheForgotPasswordStepsAreTypedWithoutAClick)
{
    auto* page = openForgotPasswordAfterTyping("drummer@example.com").second;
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
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ChangeEmailScreen>(AccountContext{root()})));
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
    auto* login = clickLogIn();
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
    login = clickLogIn();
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
        static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root()})));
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
        static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root()})));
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
    auto* fileBox = dynamic_cast<juce::TextEditor*>(focused());
    ASSERT_NE(fileBox, nullptr) << "in its file box";
    type("abc");
    EXPECT_EQ(fileBox->getText(), "abc");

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
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root()})));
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

// Hands over the path set last, as if the player had chosen it.
class ChosenPath final : public ImageFilePicker {
public:
    runtime::Task<std::optional<juce::File>> pickImage() override
    {
        return runtime::completedTask(std::optional<juce::File>(file));
    }
    juce::File file;
};

TEST_F(ProfileWindow, AFileRefusedHereSaysWhyInTheSheetAndNothingIsSentOrLogged)
{
    const auto folder = juce::File::createTempFile("refused-photos");
    ASSERT_TRUE(folder.createDirectory());
    juce::Image picture(juce::Image::RGB, 320, 240, false);
    picture.clear(picture.getBounds(), juce::Colours::teal);
    const auto photo = jpegOf(picture);
    const std::string text = "a shopping list, not a picture";
    const auto pipe = folder.getChildFile("y.png");
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // Sparse: one byte over the size limit without writing it.
    const auto huge = folder.getChildFile("huge.jpg");
    ASSERT_TRUE(huge.create());
    ASSERT_EQ(truncate(huge.getFullPathName().toRawUTF8(), image_manipulation::maximumFileBytes + 1), 0);
    const struct {
        const char* name;
        juce::File file;
        juce::String message;
    } cases[] = {
        {"a JPEG cut short", writeFile(folder, "cut.jpg", juce::MemoryBlock(photo.getData(), photo.getSize() / 3)),
         ProfilePictureSheet::damagedPictureMessage},
        {"a text file named x.jpg", writeFile(folder, "x.jpg", juce::MemoryBlock(text.data(), text.size())),
         ProfilePictureSheet::notAPictureMessage},
        {"a pipe named y.png, which no one writes to", pipe, ProfilePictureSheet::notAPictureMessage},
        {"a file over the size limit", huge, ProfilePictureSheet::tooLargePictureMessage()},
        {"a file gone by the time it is read", folder.getChildFile("gone.jpg"), ProfilePictureSheet::noPhotoMessage},
    };
    ChosenPath chosen;
    ScopedImageFilePicker installed(chosen);
    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.file = c.file;
        click(*sheet->entryLabelled("Choose Photo"));
        ASSERT_TRUE(drive([&] { return sheet->message() == c.message && !app->rootNavigator().isAnimating(); }, 5000))
            << "refused at once; the sheet says: " << sheet->message();
        pause();
        EXPECT_EQ(findChild<ProfilePictureSheet>(*app), sheet) << "the sheet stays open for another choice";
        EXPECT_EQ(&app->rootNavigator().topRoute()->page(), sheet) << "no busy dialog is left over it";
        EXPECT_EQ(findChild<KelvantoToastWidget>(*app), nullptr) << "no upload failed, so the upload's messages do not show";
        const auto message = sheet->messageBounds();
        EXPECT_FALSE(message.isEmpty());
        EXPECT_LE(message.getBottom(), sheet->entryLabelled("Choose Photo")->getY()) << "the message sits above the rows";
        EXPECT_EQ(sheet->getScreenBounds().getBottom(), app->getScreenBounds().getBottom()) << "the sheet grew upwards";
    }
    EXPECT_TRUE(service.requestsTo("POST", "/users/self/profile").empty()) << "nothing was sent";
    const auto pictureChanges = [&] {
        return std::count_if(events.events.begin(), events.events.end(),
                             [](const auto& event) { return event.name == "profile_picture_changed"; });
    };
    EXPECT_EQ(pictureChanges(), 0) << "no picture changed, so no event";

    // A picture after the refusals: the message goes, the picture is uploaded, and that change is
    // the one that is logged.
    chosen.file = writeFile(folder, "photo.jpg", photo);
    click(*sheet->entryLabelled("Choose Photo"));
    ASSERT_TRUE(drive([&] { return findChild<ProfilePictureSheet>(*app) == nullptr && !app->rootNavigator().isAnimating(); }));
    EXPECT_EQ(service.requestsTo("POST", "/users/self/profile").size(), 1u);
    EXPECT_EQ(pictureChanges(), 1);
    folder.deleteRecursively();
}

// The keyboard on the account pages: the code boxes' Backspace and Delete, Tab through a form in
// reading order with a ring on every stop, Space on a stop, where the focus is on arrival, and one
// banner at a time.
class AccountKeys : public AccountWindow {
protected:
    // The pages a link would open, kept instead of opened.
    struct RecordingLauncher final : platform::UrlLauncher {
        runtime::Task<bool> canLaunch(const std::string&) override { return runtime::completedTask(true); }
        runtime::Task<bool> launch(const std::string& url) override
        {
            urls.push_back(url);
            return runtime::completedTask(true);
        }
        std::vector<std::string> urls;
    };
    RecordingLauncher launcher;
    platform::ScopedUrlLauncher launching{launcher};

    // The registration's code page, reached by typing the form without a click.
    VerifyAccountWidget* openRegistrationCode()
    {
        click(signedOutScreen()->createAccountButton());
        auto* page = waitForTopPage<CreateAccountScreen>();
        if (page == nullptr)
            return nullptr;
        auto& form = page->form();
        type("Jo Drummer");
        press("Return");
        type("jo@example.com");
        press("Return");
        type("a-long-password");
        click(form.termsRow());
        click(form.createButton());
        auto* codePage = waitForTopPage<CreateAccountVerifyScreen>();
        if (codePage == nullptr || codePage->content().codeForm() == nullptr)
            return nullptr;
        pause();
        return codePage->content().codeForm();
    }

    // The boxes as text, "_" for an empty one.
    static std::string shownBoxes(VerifyCodeWidget& boxes)
    {
        std::string shown;
        for (int i = 1; i <= verification_code::boxCount; ++i) {
            const auto text = boxes.box(i).shownText();
            shown += text.isEmpty() ? std::string("_") : text.toStdString();
        }
        return shown;
    }
    // The box whose editor has the focus (1 to 6), 0 for none.
    static int focusedBox(VerifyCodeWidget& boxes)
    {
        for (int i = 1; i <= verification_code::boxCount; ++i)
            if (focused() == &boxes.box(i).editor())
                return i;
        return 0;
    }
};

TEST_F(AccountKeys, BackSpaceAndDeleteEraseADigitAndMoveBack)
{
    auto* codeForm = openRegistrationCode();
    ASSERT_NE(codeForm, nullptr);
    auto& boxes = codeForm->codeBoxes();
    struct Case {
        const char* what;
        std::string typed;  // typed from box 1 on, the focus moving by itself
        int clicked;  // a box clicked after typing (0: none)
        std::vector<std::string> keys;
        std::string boxesAfter;
        int focusAfter;  // 0: no box has the focus
    };
    const std::vector<Case> cases{
        {"BackSpace in an empty box only moves back", "25", 0, {"BackSpace"}, "25____", 2},
        {"a second BackSpace erases the digit and moves back", "25", 0, {"BackSpace", "BackSpace"}, "2_____", 1},
        {"Delete in a clicked box erases its digit", "25", 2, {"Delete"}, "2_____", 1},
        {"BackSpace with the caret before the digit erases it", "25", 2, {"Left", "BackSpace"}, "2_____", 1},
        {"a digit erased in the middle leaves the others", "12345", 3, {"BackSpace"}, "12_45_", 2},
        {"the first box's digit erased drops the focus", "2", 1, {"BackSpace"}, "______", 0},
        {"BackSpace in an empty first box drops the focus", "", 1, {"BackSpace"}, "______", 0},
        {"Delete in an empty box does nothing", "2", 0, {"Delete"}, "2_____", 2},
        {"a digit typed after an erase goes to the box the focus moved back to", "25", 2, {"BackSpace", "7"}, "7_____", 2},
        {"Delete in a later box erases it and moves back", "12345", 5, {"Delete"}, "1234__", 4},
    };
    for (const auto& c : cases) {
        for (int i = 1; i <= verification_code::boxCount; ++i)
            boxes.verifyCodeUpdated(i, {});
        click(boxes.box(1));
        type(c.typed);
        if (c.clicked > 0)
            click(boxes.box(c.clicked));
        for (const auto& key : c.keys)
            key.size() == 1 ? type(key) : press(key);
        EXPECT_EQ(shownBoxes(boxes), c.boxesAfter) << c.what;
        EXPECT_EQ(focusedBox(boxes), c.focusAfter) << c.what;
    }
    pause(500);
    EXPECT_EQ(requestsTo("/security/verify-email-step2"), 0) << "no code was complete";
}

// A player who copied a code (or an address) in another program comes back with a click into a
// field and types at once: the keys go to the clicked field, not to what had the focus when the
// window lost the keyboard.
class ClickFromAnotherProgram : public AccountKeys {
protected:
    // Another program's window takes the keyboard; then `field` is clicked and `text` typed at
    // once, the keys following each other without waiting for the app. (The private display has no
    // window manager: the window takes the keyboard itself, when it handles the click.)
    void clickBackAndType(juce::Component& field, const std::string& text)
    {
        input->focusAnotherWindow();
        pause();
        ASSERT_FALSE(app->getPeer()->isFocused()) << "the app's window lost the keyboard";
        input->click(field);
        pause();
        input->type(text);
        pause();
    }
};

TEST_F(ClickFromAnotherProgram, TheClickedCodeBoxTakesTheDigitsAndTheCodeIsChecked)
{
    auto* codeForm = openRegistrationCode();
    ASSERT_NE(codeForm, nullptr);
    auto& boxes = codeForm->codeBoxes();
    const auto code = service.verificationCode(codeForm->vid()).value_or("");
    const auto checks = [&] { return requestsTo("/security/verify-email-step2"); };
    const auto first = wrongCode(code, '1'), second = wrongCode(code, '2');
    type(first);
    ASSERT_TRUE(drive([&] { return !codeForm->isVerifying() && codeForm->errorBanner().state().has_value(); }));
    ASSERT_EQ(checks(), 1);
    ASSERT_EQ(focusedBox(boxes), 0) << "the finished code left the focus with the page";

    clickBackAndType(boxes.box(1), second);
    ASSERT_TRUE(drive([&] { return checks() == 2 && !codeForm->isVerifying(); })) << "the boxes show " << shownBoxes(boxes);
    EXPECT_EQ(shownBoxes(boxes), second);

    // The same with a box in the middle clicked: the digits go on from there.
    clickBackAndType(boxes.box(4), "987");
    EXPECT_EQ(shownBoxes(boxes), second.substr(0, 3) + "987");
    ASSERT_TRUE(drive([&] { return checks() == 3 && !codeForm->isVerifying(); }));

    // And the right code, after a click into box 1, signs in.
    clickBackAndType(boxes.box(1), code);
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); }));
    EXPECT_TRUE(root().get<UserModel>().isVerified());
    EXPECT_EQ(checks(), 4);
}

TEST_F(ClickFromAnotherProgram, TheClickedTextFieldTakesTheKeys)
{
    auto* login = clickLogIn();
    ASSERT_NE(login, nullptr);
    auto& form = login->form();
    type("drummer@example.com");
    ASSERT_EQ(focused(), &form.emailField().editor());
    clickBackAndType(form.passwordField(), "correct-horse-1");
    EXPECT_EQ(form.passwordField().text(), "correct-horse-1");
    EXPECT_EQ(form.emailField().text(), "drummer@example.com");
    EXPECT_EQ(focused(), &form.passwordField().editor());
}

TEST_F(AccountKeys, TabGoesThroughTheRegistrationFormInReadingOrderAndSpaceActs)
{
    click(signedOutScreen()->createAccountButton());
    auto* page = waitForTopPage<CreateAccountScreen>();
    ASSERT_NE(page, nullptr);
    auto& form = page->form();
    ASSERT_EQ(focused(), &form.nameField().editor()) << "the first field has the focus on arrival";
    auto* cancel = page->topBar()->leading();
    ASSERT_NE(cancel, nullptr);
    const auto links = form.termsText().linkStops();
    ASSERT_EQ(links.size(), 2u);
    const std::vector<std::pair<juce::Component*, const char*>> order{
        {&form.emailField().editor(), "Email"},
        {&form.passwordField().editor(), "Password"},
        {form.passwordField().options().secondary, "the password's eye"},
        {&form.termsRow(), "the terms row"},
        {links[0], "Terms of Use"},
        {links[1], "Privacy Policy"},
        {&form.createButton(), "Create Account"},
        {cancel, "Cancel"},
        {&form.nameField().editor(), "Full Name"},
    };
    for (const auto& [stop, name] : order) {
        press("Tab");
        EXPECT_EQ(focused(), stop) << "Tab reaches " << name;
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        press("shift+Tab");
        EXPECT_EQ(focused(), it->first) << "Shift+Tab goes back to " << it->second;
    }
    press("shift+Tab");
    EXPECT_EQ(focused(), &form.nameField().editor());

    // Space on the eye shows the password; on the terms row it ticks the box, and only that.
    type("Jo Drummer");
    press("Tab");
    type("jo@example.com");
    press("Tab");
    type("a-long-password");
    press("Tab");
    type(" ");
    EXPECT_FALSE(static_cast<PasswordEye*>(form.passwordField().options().secondary)->isObscured());
    EXPECT_EQ(form.passwordField().text(), "a-long-password") << "the space went to the eye, not the field";
    press("Tab");
    type(" ");
    EXPECT_TRUE(form.termsAccepted());
    type(" ");
    EXPECT_FALSE(form.termsAccepted()) << "a second Space takes the tick away";
    type(" ");
    ASSERT_TRUE(form.termsAccepted());
    pause(500);
    EXPECT_EQ(requestsTo("/security/register"), 0) << "Space on the row sends nothing";

    // Space on a link opens its page and changes nothing else.
    press("Tab");
    type(" ");
    EXPECT_TRUE(drive([&] { return launcher.urls.size() == 1; }));
    EXPECT_TRUE(form.termsAccepted());

    // Space on the button sends the form, once.
    press("Tab");
    press("Tab");
    ASSERT_EQ(focused(), &form.createButton());
    type(" ");
    EXPECT_NE(waitForTopPage<CreateAccountVerifyScreen>(), nullptr);
    EXPECT_EQ(requestsTo("/security/register"), 1);
}

TEST_F(AccountKeys, TypingGoesToTheFieldOfEachPageOnArrival)
{
    // The login form after a password reset's "Back to log in": the address typed before the reset
    // is there, and the field the player left has the keyboard again.
    const auto [login, forgot] = openForgotPasswordAfterTyping("drummer@example.com");
    ASSERT_NE(forgot, nullptr);
    auto* codeForm = typeResetUpToTheCode(forgot->flow());
    ASSERT_NE(codeForm, nullptr);
    type(service.verificationCode(codeForm->vid()).value_or(""));
    auto* complete = waitForTopPage<ForgotPasswordCompleteScreen>();
    ASSERT_NE(complete, nullptr);
    click(complete->button(0));
    ASSERT_EQ(waitForTopPage<LoginScreen>(), login);
    pause();
    EXPECT_EQ(focused(), &login->form().emailField().editor());
    press("Tab");
    type("new-password-1");
    EXPECT_EQ(login->form().passwordField().text(), "new-password-1");
    press("Return");
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating() && showsPresetGrid(); }))
        << "signed in with the new password";

    // Change Email: the new address is typed without a click.
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ChangeEmailScreen>(AccountContext{root()})));
    auto* email = waitForTopPage<ChangeEmailScreen>();
    ASSERT_NE(email, nullptr);
    pause();
    type("drummer2@example.com");
    EXPECT_EQ(email->form().newField().text(), "drummer2@example.com");
}

TEST_F(AccountKeys, OneBannerAtATimeThatLeavesWhenItsFieldChanges)
{
    // An address the service does not know, then edited into a malformed one: only the field's
    // own message is left.
    auto* login = clickLogIn();
    ASSERT_NE(login, nullptr);
    auto& form = login->form();
    type("nobody@example.com");
    press("Return");
    type("some-password-1");
    press("Return");
    ASSERT_TRUE(drive([&] { return form.banner().state() == FormValidationState::emailMissing; }));
    click(form.emailField());
    press("End");
    type("@");
    EXPECT_TRUE(drive([&] { return !form.banner().state().has_value(); })) << "the banner about the old address goes";
    EXPECT_EQ(form.emailField().errorMessage(), juce::String("Email address needs to be in the right format."));
    press("Escape");
    ASSERT_TRUE(drive([&] { return signedOutScreen() != nullptr && left().routeCount() == 1 && !left().isAnimating(); }));

    // A wrong old password, corrected.
    signIn("drummer@example.com", "correct-horse-1");
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ChangePasswordScreen>(AccountContext{root()})));
    auto* password = waitForTopPage<ChangePasswordScreen>();
    ASSERT_NE(password, nullptr);
    auto& change = password->form();
    type("wrong-horse-1");
    press("Return");
    type("new-password-1");
    press("Return");
    type("new-password-1");
    press("Return");
    ASSERT_TRUE(drive([&] { return change.banner().state() == FormValidationState::passwordInvalid; }));
    click(change.oldPassword().field);
    press("BackSpace");
    EXPECT_TRUE(drive([&] { return !change.banner().state().has_value(); })) << "\"Incorrect password\" goes with the edit";

    // A double click on "Resend code" whose second click comes just after the answer: the green
    // banner slides "Verify" under the resting pointer, and the second click must not press it.
    // The player's double-click time is a desktop setting; a slow one here keeps a loaded machine,
    // which handles the second click late, from outrunning it.
    struct SlowDoubleClick {
        int before = juce::MouseEvent::getDoubleClickTimeout();
        SlowDoubleClick() { juce::MouseEvent::setDoubleClickTimeout(generousMs(2000)); }
        ~SlowDoubleClick() { juce::MouseEvent::setDoubleClickTimeout(before); }
    } slowDoubleClick;
    change.oldPassword().field.editor().setText("correct-horse-1");
    press("Return");
    press("Return");
    press("Return");
    auto* verify = waitForTopPage<EditAccountVerifyScreen>();
    ASSERT_NE(verify, nullptr);
    pause();
    auto& codeForm = *verify->content().codeForm();
    auto& resend = codeForm.resendButton();
    const auto where = app->getLocalPoint(&resend, resend.getLocalBounds().getCentre());
    input->click(*app, where);
    ASSERT_TRUE(drive([&] {
        auto& verifyButton = codeForm.verifyButton();
        return app->getLocalArea(&verifyButton, verifyButton.getLocalBounds()).contains(where);
    })) << "the banner moves Verify to where Resend was";
    input->click(*app, where);
    ASSERT_TRUE(drive([&] { return codeForm.successBanner().state() == FormValidationState::codeResent; }));
    settle();
    EXPECT_FALSE(codeForm.errorBanner().state().has_value()) << "Verify was not pressed, and no red banner shows";
    EXPECT_EQ(codeForm.successBanner().state(), FormValidationState::codeResent);
    EXPECT_EQ(requestsTo("/security/resend-verification"), 1);

    // A failed check then takes the green banner's place.
    type(wrongCode(service.verificationCode(codeForm.vid()).value_or(""), '5'));
    ASSERT_TRUE(drive([&] { return codeForm.errorBanner().state().has_value() && !codeForm.isVerifying(); }));
    settle();
    EXPECT_FALSE(codeForm.successBanner().state().has_value());
}

TEST_F(AccountKeys, TabFromAPageWithNoFocusedControlStaysOnThePage)
{
    signIn("drummer@example.com", "correct-horse-1");
    static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root()})));
    auto* page = waitForTopPage<ProfileScreen>();
    ASSERT_NE(page, nullptr);
    pause();
    auto& profile = page->content();
    press("Tab");
    EXPECT_EQ(focused(), page->topBar()->leading()) << "the page's first stop";
    press("Tab");
    EXPECT_EQ(focused(), &profile.changePictureButton()) << "a picture that is only a placeholder opens nothing: no stop";
    press("shift+Tab");
    press("shift+Tab");
    EXPECT_EQ(focused(), &profile.logOutButton()) << "Shift+Tab from the first stop goes round to the page's last";

    // Space on a row opens its page.
    press("shift+Tab");
    EXPECT_EQ(focused(), &profile.deleteRow());
    type(" ");
    EXPECT_NE(waitForTopPage<DeleteAccountScreen>(), nullptr);
}

}  // namespace
}  // namespace kelvanto::testing
