#pragma once
// ChangePasswordScreen: a signed-in player changes the password: the old one, the new one and the
// new one again. Different new and repeated passwords are told first and nothing is sent; the
// request goes out with the sign-in token, and its verification id opens the code page.

#include "screens/account/account_context.h"
#include "screens/account/account_form_parts.h"
#include "widgets/paragraph_view.h"

namespace kelvanto {

class ChangePasswordForm : public SubmittingColumn {
public:
    explicit ChangePasswordForm(AccountContext context);

    runtime::Task<void> changePassword();
    PasswordInput& oldPassword() { return old_; }
    PasswordInput& newPassword() { return new_; }
    PasswordInput& repeatPassword() { return repeat_; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;

    AccountContext context_;
    ParagraphView text_;
    PasswordInput old_;
    PasswordInput new_;
    PasswordInput repeat_;
};

class ChangePasswordScreen : public AccountFormPage {
public:
    explicit ChangePasswordScreen(AccountContext context);
    ChangePasswordForm& form() const { return static_cast<ChangePasswordForm&>(column()); }
};

}  // namespace kelvanto
