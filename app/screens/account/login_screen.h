#pragma once
// LoginScreen: the modal form in which a player signs in with e-mail address and password. Both
// fields are checked here first; the sign-in fills the account's tables and loads its kit, and
// on success every page above the first one closes. While it runs the page cannot be closed and
// a second submit does nothing. A refused sign-in changes nothing stored. An unverified address
// offers the verification page through the banner's "here" link.

#include "runtime/Task.h"
#include "screens/account/account_context.h"
#include "screens/account/account_form_page.h"
#include "screens/account/account_form_parts.h"
#include "widgets/text_button.h"

#include <optional>

namespace kelvanto {

class LoginForm : public SubmittingColumn {
public:
    explicit LoginForm(AccountContext context);
    ~LoginForm() override;

    runtime::Task<void> logIn();
    void forgotPassword();
    void verifyLoginTapped();

    const std::optional<juce::String>& lastSubmittedEmail() const { return lastSubmittedEmail_; }
    KelvantoTextField& emailField() { return email_.field; }
    KelvantoTextField& passwordField() { return password_.field; }
    PasswordEye& passwordEye() { return password_.eye; }
    TextButton& forgotPasswordButton() { return forgot_; }
    KelvantoButton& logInButton() { return submit_; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;

    AccountContext context_;
    TextInput email_;
    PasswordInput password_;
    TextButton forgot_;
    std::optional<juce::String> lastSubmittedEmail_;
};

class LoginScreen : public AccountFormPage {
public:
    explicit LoginScreen(AccountContext context);
    LoginForm& form() const { return static_cast<LoginForm&>(column()); }
};

}  // namespace kelvanto
