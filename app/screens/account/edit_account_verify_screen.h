#pragma once
// The end of a change to a signed-in account (new e-mail address, new password, deletion):
// - EditAccountVerifyScreen: the code form for the change; once the code is accepted the player is
//   signed out here, every page above the first one closes and the completion page opens. Its back
//   control returns to the change page with its fields as they were.
// - EditAccountCompleteScreen: what was changed, with "Log in" (not after a deletion) and
//   "Go to Free Play"; it has no back control.

#include "runtime/Task.h"
#include "screens/account/account_complete_page.h"
#include "screens/account/account_context.h"
#include "screens/account/verify_account_screen.h"

#include <string>

namespace kelvanto {

enum class EditProfileType { changePassword, changeEmail, deleteAccount };

VerifyAccountType verifyAccountTypeOf(EditProfileType type);

class EditAccountVerifyScreen : public AccountFormPage {
public:
    EditAccountVerifyScreen(AccountContext context, std::string vid, EditProfileType type);
    VerifyColumn& content() const { return static_cast<VerifyColumn&>(column()); }
    EditProfileType type() const { return type_; }

private:
    EditProfileType type_;
};

class EditAccountCompleteScreen : public AccountCompletePage {
public:
    struct Texts {
        juce::String title, text;
        bool offersLogIn;
    };
    static Texts textsFor(EditProfileType type);

    EditAccountCompleteScreen(AccountContext context, EditProfileType type);
    EditProfileType type() const { return type_; }

private:
    EditProfileType type_;
};

}  // namespace kelvanto
