#pragma once
// DeleteAccountScreen: the warning and "Delete account". The request goes out with the sign-in
// token; the web service mails a code, and its verification id opens the code page, whose accepted
// code is the confirmation. The player stays signed in until then: a failed request, or leaving
// the code page, changes nothing.

#include "screens/account/account_context.h"
#include "screens/account/account_form_parts.h"
#include "widgets/paragraph_view.h"

namespace kelvanto {

class DeleteAccountForm : public SubmittingColumn {
public:
    explicit DeleteAccountForm(AccountContext context);

    runtime::Task<void> deleteAccount();

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;

    AccountContext context_;
    ParagraphView text_;
};

class DeleteAccountScreen : public AccountFormPage {
public:
    explicit DeleteAccountScreen(AccountContext context);
    DeleteAccountForm& form() const { return static_cast<DeleteAccountForm&>(column()); }
};

}  // namespace kelvanto
