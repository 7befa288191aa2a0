#pragma once
// AccountSignedOutScreen: what every place that needs an account shows while nobody is signed in:
// the carousel of what an account brings, "Log in" and "Create Account" (each opens its form as a
// modal page) and, when given, one more control below them, on the light grey page colour.

#include "services/analytics/analytics_types.h"
#include "screens/account/signed_out_carousel.h"
#include "widgets/kelvanto_button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class AccountSignedOutScreen : public juce::Component {
public:
    static constexpr int buttonMargin = 28;
    static constexpr int buttonGap = 16;
    static constexpr int bottomGap = 32;

    AccountSignedOutScreen(std::unique_ptr<juce::Component> bottomWidget, SignUpLocation location);
    ~AccountSignedOutScreen() override;

    // The signed-out screen with a full-width "Close" text button below the buttons, which logs
    // the skipped sign-in and closes the modal page that shows it.
    static std::unique_ptr<AccountSignedOutScreen> withClose(SignUpLocation location);
    // That "Close" button on its own.
    static std::unique_ptr<juce::Component> makeCloseButton();

    SignUpLocation location() const { return location_; }
    SignedOutCarouselWidget& carousel() { return carousel_; }
    KelvantoButton& logInButton() { return logIn_; }
    KelvantoButton& createAccountButton() { return createAccount_; }
    juce::Component* bottomWidget() const { return bottom_.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void openLogIn();
    void openCreateAccount();

    SignUpLocation location_;
    SignedOutCarouselWidget carousel_;
    KelvantoButton logIn_;
    KelvantoButton createAccount_;
    std::unique_ptr<juce::Component> bottom_;
};

}  // namespace kelvanto
