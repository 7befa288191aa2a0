/*
 * Sets up the signed-out screen with a close button for onboarding.
 */
#include "screens/account/sign_up_modal_screen.h"

namespace kelvanto {

SignUpModalScreen::SignUpModalScreen()
    : AccountSignedOutScreen(makeCloseButton(), SignUpLocation::onboarding)
{
}

}  // namespace kelvanto
