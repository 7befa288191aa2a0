#pragma once
// SignUpModalScreen: the signed-out screen that free play opens modally when a player without a
// verified account asks to change the kit: "Log in", "Create Account" and "Close", which logs the
// skipped sign-in and closes it.

#include "screens/account/account_signed_out_screen.h"

namespace kelvanto {

class SignUpModalScreen : public AccountSignedOutScreen {
public:
    SignUpModalScreen();
};

}  // namespace kelvanto
