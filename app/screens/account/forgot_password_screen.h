#pragma once
// ForgotPasswordScreen: the modal page in which a signed-out player sets a new password in three
// steps, always in this order: the e-mail address (the web service mails a code and answers a
// verification id), the new password twice, then the mailed code. Each step's content replaces
// the last one's; "Cancel" closes the page from any step, and a reply that arrives after that
// changes nothing. The accepted code opens ForgotPasswordCompleteScreen over the page.

#include "runtime/Task.h"
#include "screens/account/account_complete_page.h"
#include "screens/account/account_context.h"
#include "screens/account/account_form_parts.h"
#include "screens/account/forgot_password_step_widget.h"
#include "screens/account/verify_account_screen.h"
#include "widgets/bullet_widget.h"
#include "widgets/paragraph_view.h"

#include <functional>
#include <optional>
#include <string>

namespace kelvanto {

// Step 1: the address the code goes to.
class ForgotPasswordEmailScreen : public SubmittingColumn {
public:
    ForgotPasswordEmailScreen(juce::String email, std::function<void(std::string vid)> vidReceived);

    runtime::Task<void> sendEmail();
    KelvantoTextField& emailField() { return email_.field; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;

    std::function<void(std::string)> vidReceived_;
    ParagraphView text_;
    TextInput email_;
};

// Step 2: the new password, typed twice.
class ForgotPasswordResetScreen : public SubmittingColumn {
public:
    ForgotPasswordResetScreen(std::string vid, std::function<void()> passwordChanged);

    runtime::Task<void> savePassword();
    KelvantoTextField& passwordField() { return password_.field; }
    KelvantoTextField& repeatField() { return repeat_.field; }
    PasswordEye& passwordEye() { return password_.eye; }
    BulletWidget& lengthBullet() { return lengthBullet_; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;

    std::string vid_;
    std::function<void()> passwordChanged_;
    ParagraphView text_;
    BulletWidget lengthBullet_;
    BulletWidget usernameBullet_;
    PasswordInput password_;
    PasswordInput repeat_;
};

// The column of the page: the step indicator over the current step's content.
class ForgotPasswordFlow : public AccountColumn {
public:
    ForgotPasswordFlow(AccountContext context, juce::String email);
    ~ForgotPasswordFlow() override;

    void vidReceived(std::string vid);
    void passwordChanged();
    // Opens the completion page and completes at once.
    runtime::Task<void> verifiedEmail();

    ForgotPasswordStep step() const { return step_; }
    const std::optional<std::string>& vid() const { return vid_; }
    ForgotPasswordStepWidget& indicator() { return indicator_; }
    ForgotPasswordEmailScreen* emailStep() const { return dynamic_cast<ForgotPasswordEmailScreen*>(content_.get()); }
    ForgotPasswordResetScreen* resetStep() const { return dynamic_cast<ForgotPasswordResetScreen*>(content_.get()); }
    VerifyColumn* codeStep() const { return dynamic_cast<VerifyColumn*>(content_.get()); }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    void show(std::unique_ptr<AccountColumn> content);

    AccountContext context_;
    ForgotPasswordStep step_ = ForgotPasswordStep::enterEmail;
    std::optional<std::string> vid_;
    ForgotPasswordStepWidget indicator_;
    std::unique_ptr<AccountColumn> content_;
    // The step just left: its operation may still be returning from the call that replaced it.
    std::unique_ptr<AccountColumn> leftStep_;
};

class ForgotPasswordScreen : public AccountFormPage {
public:
    ForgotPasswordScreen(AccountContext context, juce::String email);
    ForgotPasswordFlow& flow() const { return static_cast<ForgotPasswordFlow&>(column()); }
};

// "Password Saved": "Back to log in" closes this page and the flow's, uncovering the login form.
class ForgotPasswordCompleteScreen : public AccountCompletePage {
public:
    ForgotPasswordCompleteScreen();
};

}  // namespace kelvanto
