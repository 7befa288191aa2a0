#pragma once
// ChangeEmailScreen: a signed-in player asks to move the account to a new e-mail address. The
// current address is shown (not editable) as the stored user has it; the request goes out with the
// sign-in token, and its verification id opens the code page for the change.

#include "runtime/Observable.h"
#include "screens/account/account_context.h"
#include "screens/account/account_form_parts.h"
#include "widgets/paragraph_view.h"

namespace kelvanto {

// The text above the change forms.
inline constexpr const char* accountChangeNotice =
    "You will need to access the email account currently associated with your Kelvanto account in order to make this change.";

class ChangeEmailForm : public SubmittingColumn {
public:
    explicit ChangeEmailForm(AccountContext context);
    ~ChangeEmailForm() override;

    runtime::Task<void> changeEmail();
    KelvantoTextField& currentField() { return current_.field; }
    KelvantoTextField& newField() { return new_.field; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;
    void showStoredAddress();

    AccountContext context_;
    ParagraphView text_;
    TextInput current_;
    TextInput new_;
    runtime::Subscription userListening_;
};

class ChangeEmailScreen : public AccountFormPage {
public:
    explicit ChangeEmailScreen(AccountContext context);
    ChangeEmailForm& form() const { return static_cast<ChangeEmailForm&>(column()); }
};

}  // namespace kelvanto
