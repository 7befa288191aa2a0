/*
 * Builds the signed-out page from a carousel, two buttons and an optional control that the screen
 * owns. A tap on either button first reports the tap with the location given at construction, then
 * pushes the matching form as a modal page. The layout works upwards from the bottom edge, so the
 * carousel gets the height the other pieces leave.
 */
#include "screens/account/account_signed_out_screen.h"

#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/text_button.h"

namespace kelvanto {

AccountSignedOutScreen::AccountSignedOutScreen(std::unique_ptr<juce::Component> bottomWidget, SignUpLocation location)
    : location_(location),
      logIn_(KelvantoButton::Options{"Log in", KelvantoButtonStyle::primary, KelvantoButtonSize::regular, false,
                                     [this] { openLogIn(); }}),
      createAccount_(KelvantoButton::Options{"Create Account", KelvantoButtonStyle::secondary, KelvantoButtonSize::regular, false,
                                             [this] { openCreateAccount(); }}),
      bottom_(std::move(bottomWidget))
{
    setOpaque(true);
    addAndMakeVisible(carousel_);
    addAndMakeVisible(logIn_);
    addAndMakeVisible(createAccount_);
    // The control may be null: nothing is added then, and resized() keeps no row for it.
    if (bottom_)
        addAndMakeVisible(*bottom_);
}

AccountSignedOutScreen::~AccountSignedOutScreen() = default;

std::unique_ptr<juce::Component> AccountSignedOutScreen::makeCloseButton()
{
    auto close = std::make_unique<TextButton>("Close", text_themes::textTheme.subtitle1.withColour(Theme::titleGrey),
                                              juce::Justification::centred, nullptr);
    // The tap handler needs the button's own address, so the button is built without a handler and
    // gets it afterwards. The address stays the same when the unique_ptr is handed on.
    auto* button = close.get();
    // The button belongs to the page it closes, so it is alive whenever its tap runs.
    close->setOnTap([button] {
        analytics::AnalyticsController::instance().skipLogInTapped();
        Navigator::closeRouteHolding(*button);
    });
    return close;
}

std::unique_ptr<AccountSignedOutScreen> AccountSignedOutScreen::withClose(SignUpLocation location)
{
    return std::make_unique<AccountSignedOutScreen>(makeCloseButton(), location);
}

void AccountSignedOutScreen::openLogIn()
{
    analytics::AnalyticsController::instance().logInTapped(location_);
    static_cast<void>(
        KelvantoNavigator::push(*this, std::make_unique<LoginScreen>(AccountContext::ofApp()), {.showModal = true}));
}

void AccountSignedOutScreen::openCreateAccount()
{
    analytics::AnalyticsController::instance().createAccountTapped(location_);
    static_cast<void>(
        KelvantoNavigator::push(*this, std::make_unique<CreateAccountScreen>(AccountContext::ofApp()), {.showModal = true}));
}

void AccountSignedOutScreen::resized()
{
    // The top-level component's width decides, not this screen's own, so a narrow panel in a wide
    // window still gets the top gap of 32.
    const bool wide =
        SignedOutCarouselWidget::isWide(getTopLevelComponent() != nullptr ? getTopLevelComponent()->getWidth() : getWidth());
    auto area = getLocalBounds();
    area.removeFromTop(wide ? 32 : 16);
    area.removeFromBottom(bottomGap);
    // Each removeFromBottom() shrinks the area, so the calls run from the lowest piece up. With a
    // control, "Create Account" ends 32 + 44 + 8 = 84 above the bottom edge; without one, 32.
    if (bottom_) {
        bottom_->setBounds(area.removeFromBottom(44).reduced(buttonMargin, 0));
        area.removeFromBottom(8);
    }
    const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
    createAccount_.setBounds(area.removeFromBottom(buttonHeight).reduced(buttonMargin, 0));
    area.removeFromBottom(buttonGap);
    logIn_.setBounds(area.removeFromBottom(buttonHeight).reduced(buttonMargin, 0));
    carousel_.setBounds(area);
}

void AccountSignedOutScreen::paint(juce::Graphics& g)
{
    g.fillAll(Theme::pageBackground);
}

}  // namespace kelvanto
