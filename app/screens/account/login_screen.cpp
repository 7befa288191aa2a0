#include "screens/account/login_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/form_failure.h"
#include "screens/account/verify_account_screen.h"
#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {
namespace {

constexpr int fieldGap = 8;

KelvantoTextField::Options emailOptions()
{
    KelvantoTextField::Options options;
    options.hint = "Email address";
    options.kind = KelvantoTextInput::email;
    options.label = "Email";
    options.autofocus = true;
    options.textInputAction = TextInputAction::next;
    return options;
}

KelvantoTextField::Options passwordOptions(PasswordEye& eye, std::function<void()> done)
{
    KelvantoTextField::Options options;
    options.hint = "Your password";
    options.kind = KelvantoTextInput::password;
    options.label = "Password";
    options.obscureText = true;
    options.secondary = &eye;
    options.textInputAction = TextInputAction::done;
    options.onEditingComplete = std::move(done);
    return options;
}

}  // namespace

LoginForm::LoginForm(AccountContext context)
    : context_(context),
      banner_(ValidationState::error, [this] { setBanner(std::nullopt); }, [this] { verifyLoginTapped(); }),
      email_(juce::String()),
      password_(juce::String()),
      emailField_(email_, emailOptions(), &form_),
      passwordField_(password_, passwordOptions(eye_, [this] {
                         static_cast<void>(logIn());
                         passwordField_.editor().giveAwayKeyboardFocus();
                     }),
                     &form_),
      forgot_("Forgot your password?", text_themes::textTheme.subtitle1.withColour(Theme::accentRed), juce::Justification::centredLeft,
              [this] { forgotPassword(); }),
      logInButton_(KelvantoButton::Options{"Log in", KelvantoButtonStyle::primary, KelvantoButtonSize::regular, false,
                                           [this] { static_cast<void>(logIn()); }})
{
    eye_.attach(passwordField_);
    banner_.onHeightChanged = [this] { heightChanged(); };
    for (auto* field : {&emailField_, &passwordField_})
        field->onMessageChanged = [this] { heightChanged(); };
    addAndMakeVisible(banner_);
    addAndMakeVisible(emailField_);
    addAndMakeVisible(passwordField_);
    addAndMakeVisible(forgot_);
    addAndMakeVisible(logInButton_);
}

LoginForm::~LoginForm() = default;

void LoginForm::setBusy(bool busy)
{
    busy_ = busy;
    auto options = logInButton_.options();
    options.loading = busy;
    logInButton_.setOptions(options);
    if (auto* page = AccountFormPage::of(*this))
        page->setCloseAllowed(!busy);
}

void LoginForm::setBanner(std::optional<FormValidationState> state)
{
    banner_.setState(state);
    heightChanged();
}

runtime::Task<void> LoginForm::logIn()
{
    form_.setAutovalidate(true);
    const auto email = text_rules::trimWhiteSpace(emailField_.text());
    const auto password = text_rules::trimWhiteSpace(passwordField_.text());
    lastSubmittedEmail_ = email;
    if (!form_.validate() || busy_)
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    try {
        const LoginRequest request{email.toStdString(), password.toStdString()};
        co_await SecurityApiService::loginUser(context_.holders(), request);
    } catch (...) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) {
        // The sign-in has undone whatever it stored before it failed; nothing else is reset.
        setBanner(bannerStateOf(failure));
        co_return;
    }
    setBanner(std::nullopt);
    closeAccountPages(*this);
    context_.finishAuthOnboarding();
}

void LoginForm::forgotPassword()
{
    analytics::AnalyticsController::instance().forgotPasswordTapped();
    const auto email = text_rules::trimWhiteSpace(emailField_.text());
    static_cast<void>(KelvantoNavigator::push(*this, std::make_unique<ForgotPasswordScreen>(context_, email), {.showModal = true}));
}

void LoginForm::verifyLoginTapped()
{
    if (!lastSubmittedEmail_)
        return;
    setBanner(std::nullopt);
    static_cast<void>(
        KelvantoNavigator::push(*this, std::make_unique<VerifyAccountScreen>(context_, *lastSubmittedEmail_), {.showModal = true}));
}

std::vector<ColumnItem> LoginForm::items(int width) const
{
    const int inner = width - 2 * sideMargin;
    auto* self = const_cast<LoginForm*>(this);
    return {{&self->banner_, banner_.heightForWidth(inner), 16},
            {&self->emailField_, emailField_.preferredHeight(), 8},
            {&self->passwordField_, passwordField_.preferredHeight(), fieldGap},
            {&self->forgot_, 44, 0, forgot_.naturalWidth() + 8},
            {&self->logInButton_, static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular)), 16}};
}

int LoginForm::heightForWidth(int width) const { return stackedHeight(items(width)); }

void LoginForm::resized()
{
    stack(items(getWidth()));
}

LoginScreen::LoginScreen(AccountContext context)
    : AccountFormPage(std::make_unique<LoginForm>(context), "login", "Log in", Leading::cancel)
{
}

}  // namespace kelvanto
