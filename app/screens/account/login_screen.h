#pragma once
// LoginScreen: the modal form in which a player signs in with e-mail address and password. Both
// fields are checked here first; the sign-in fills the account's tables and loads its kit, and
// on success every page above the first one closes. While it runs the page cannot be closed and
// a second submit does nothing. A refused sign-in changes nothing stored. An unverified address
// offers the verification page through the banner's "here" link.

#include "runtime/Task.h"
#include "screens/account/account_context.h"
#include "screens/account/account_form_page.h"
#include "screens/account/password_eye.h"
#include "screens/account/validation_widget.h"
#include "widgets/kelvanto_button.h"
#include "widgets/kelvanto_form.h"
#include "widgets/kelvanto_text_field.h"
#include "widgets/text_button.h"

#include <optional>

namespace kelvanto {

class LoginForm : public AccountColumn, public runtime::TaskOwner {
public:
    explicit LoginForm(AccountContext context);
    ~LoginForm() override;

    runtime::Task<void> logIn();
    void forgotPassword();
    void verifyLoginTapped();

    bool isBusy() const { return busy_; }
    const std::optional<juce::String>& lastSubmittedEmail() const { return lastSubmittedEmail_; }
    ValidationWidget& banner() { return banner_; }
    KelvantoTextField& emailField() { return emailField_; }
    KelvantoTextField& passwordField() { return passwordField_; }
    PasswordEye& passwordEye() { return eye_; }
    TextButton& forgotPasswordButton() { return forgot_; }
    KelvantoButton& logInButton() { return logInButton_; }
    KelvantoForm& form() { return form_; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    void setBusy(bool busy);
    void setBanner(std::optional<FormValidationState> state);
    std::vector<ColumnItem> items(int width) const;

    AccountContext context_;
    KelvantoForm form_;
    ValidationWidget banner_;
    juce::Value email_, password_;
    PasswordEye eye_;
    KelvantoTextField emailField_;
    KelvantoTextField passwordField_;
    TextButton forgot_;
    KelvantoButton logInButton_;
    bool busy_ = false;
    std::optional<juce::String> lastSubmittedEmail_;
};

class LoginScreen : public AccountFormPage {
public:
    explicit LoginScreen(AccountContext context);
    LoginForm& form() const { return static_cast<LoginForm&>(column()); }
};

}  // namespace kelvanto
