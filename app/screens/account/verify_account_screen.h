#pragma once
// The code pages of a new account:
// - CreateAccountVerifyScreen: the code form after registration; once the code is accepted the
//   account is signed in, every page above the first closes and "account_created" is logged.
// - VerifyAccountScreen: for a refused sign-in of an unverified address; it asks for a new code
//   first (a spinner until the answer; the failure's text if the request fails), then shows the
//   code form; once the code is accepted the player is signed in and every account page closes,
//   the login form included.

#include "runtime/Task.h"
#include "screens/account/account_form_page.h"
#include "screens/account/verify_account_widget.h"
#include "widgets/activity_spinner.h"

#include <memory>
#include <optional>

namespace kelvanto {

// A page column that holds one code form.
class VerifyColumn : public AccountColumn, public runtime::TaskOwner {
public:
    explicit VerifyColumn(AccountContext context);
    ~VerifyColumn() override;

    // Shows the code form of the `type` flow for `vid`.
    void showCodeForm(std::string vid, VerifyAccountWidget::OnVerified onVerified,
                      VerifyAccountType type = VerifyAccountType::verifyEmail);
    VerifyAccountWidget* codeForm() const { return codeForm_.get(); }

    int heightForWidth(int width) const override;
    void resized() override;

protected:
    AccountContext context_;
    std::unique_ptr<VerifyAccountWidget> codeForm_;
};

class CreateAccountVerifyScreen : public AccountFormPage {
public:
    CreateAccountVerifyScreen(AccountContext context, std::string vid);
    VerifyColumn& content() const { return static_cast<VerifyColumn&>(column()); }
};

class VerifyAccountScreen : public AccountFormPage {
public:
    class Content;
    VerifyAccountScreen(AccountContext context, juce::String email);
    Content& content() const;
};

class VerifyAccountScreen::Content : public VerifyColumn {
public:
    Content(AccountContext context, juce::String email);

    bool isWaitingForCode() const { return spinner_.isVisible(); }
    // The failure of the code mail request, shown instead of the form.
    const std::optional<juce::String>& failureText() const { return failureText_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    runtime::Task<void> requestCode();

    juce::String email_;
    ActivitySpinner spinner_;
    std::optional<juce::String> failureText_;
};

}  // namespace kelvanto
