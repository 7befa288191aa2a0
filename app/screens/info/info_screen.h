#pragma once
// InfoScreen: the More tab: the way to the account settings, the feedback and support contacts,
// the version and the policy pages, as cards on the page background. The list follows the user
// holder: the account row opens the profile for a verified user, else the signed-out account
// screen.

#include "runtime/Observable.h"
#include "widgets/page_scaffold.h"

#include <optional>

namespace kelvanto {

class UserModel;

class InfoScreen : public PageScaffold {
public:
    static constexpr const char* feedbackText = "Share your experience using the app with us by sending us a private feedback. "
                                                "Log in to your Kelvanto account to start sharing.";
    static constexpr const char* supportText = "If you have any questions, don\xE2\x80\x99t be shy! We are here to help! Send us "
                                               "an email and our Kelvanto support team will get "
                                               "back to you as soon as possible.";

    // Reads the user holder of the root scope; logs "information_screen_viewed".
    InfoScreen();
    // With the user holder given (scenes and tests).
    explicit InfoScreen(UserModel* user);

    // "1.0.0 (1)", or "Unknown version" when start-up could not read the version.
    static juce::String versionText();

    class List;
    List& list() const;
};

}  // namespace kelvanto
