/*
 * Collects an e-mail address and password, checks them and hands them to the account's sign-in
 * through the submitting column's shared request path. Enter in the password field and the submit
 * button both end in logIn(), while the banner's link leads to verifyLoginTapped(), which depends
 * on the address logIn() remembered. Layout and height both come from items().
 */
#include "screens/account/login_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/verify_account_screen.h"
#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/key_forwarding.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

LoginForm::LoginForm(AccountContext context)
    : SubmittingColumn(
          "Log in", [this] { static_cast<void>(logIn()); }, [this] { verifyLoginTapped(); }),
      context_(context),
      email_(
          [] {
              auto options = accountFieldOptions(KelvantoTextInput::email, "Email", "Email address", TextInputAction::next);
              options.autofocus = true;
              return options;
          }(),
          &form_),
      password_("Password", "Your password", TextInputAction::done, &form_,
                [this] {
                    static_cast<void>(logIn());
                    releaseFocusToHolder(password_.field.editor());
                }),
      forgot_("Forgot your password?", text_themes::textTheme.subtitle1.withColour(Theme::accentRed),
              juce::Justification::centredLeft, [this] { forgotPassword(); })
{
    // A sign-in that runs cannot be left: its page keeps no close control meanwhile.
    closableWhileBusy_ = false;
    for (auto* field : {&email_.field, &password_.field}) {
        followField(*field);
        addAndMakeVisible(*field);
    }
    forgot_.setKeyboardFocusable(true);
    addAndMakeVisible(forgot_);
}

LoginForm::~LoginForm() = default;

runtime::Task<void> LoginForm::logIn()
{
    // From the first submit on, the fields validate themselves as they change; before it the
    // player is not shown errors while still typing.
    form_.setAutovalidate(true);
    const auto email = text_rules::trimWhiteSpace(email_.field.text());
    const LoginRequest request{email.toStdString(), text_rules::trimWhiteSpace(password_.field.text()).toStdString()};
    // Remembered apart from the field, so the verification page gets the address of the last
    // attempt even if the player has edited the field since.
    lastSubmittedEmail_ = email;
    // validate() stands first so that it runs, and marks bad fields, even while another request is
    // busy.
    if (!form_.validate() || busy_)
        co_return;
    // A refused sign-in has undone whatever it stored; nothing else is reset.
    if (co_await submitRequest(context_.account().signIn(request)))
        closeAccountPages(*this);
}

void LoginForm::forgotPassword()
{
    analytics::AnalyticsController::instance().forgotPasswordTapped();
    // Whatever is typed so far goes along, unchecked and possibly empty.
    const auto email = text_rules::trimWhiteSpace(email_.field.text());
    static_cast<void>(
        KelvantoNavigator::push(*this, std::make_unique<ForgotPasswordScreen>(context_, email), {.showModal = true}));
}

void LoginForm::verifyLoginTapped()
{
    // Without an earlier submit there is no address to verify, so the tap does nothing.
    if (!lastSubmittedEmail_)
        return;
    setBanner(std::nullopt);
    static_cast<void>(KelvantoNavigator::push(*this, std::make_unique<VerifyAccountScreen>(context_, *lastSubmittedEmail_),
                                              {.showModal = true}));
}

std::vector<ColumnItem> LoginForm::items(int width) const
{
    // The one list behind both heightForWidth() and resized(): a row added here is measured and
    // placed alike. The link's fourth value keeps it at its text's width plus 8 instead of the
    // full row.
    return {bannerItem(width, 16),
            {&email_.field, email_.field.preferredHeight(), 8},
            {&password_.field, password_.field.preferredHeight(), 8},
            {&forgot_, 44, 0, forgot_.naturalWidth() + 8},
            submitItem(16)};
}

int LoginForm::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void LoginForm::resized()
{
    stack(items(getWidth()));
}

LoginScreen::LoginScreen(AccountContext context)
    : AccountFormPage(std::make_unique<LoginForm>(context), "login", "Log in", Leading::cancel)
{
}

}  // namespace kelvanto
