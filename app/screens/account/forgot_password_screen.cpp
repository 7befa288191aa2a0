/*
 * Leads a player through the three steps of setting a new password and closes the pages again at
 * the end. ForgotPasswordFlow owns the current step's column and swaps it in show(); the e-mail
 * step hands over a verification id, which the flow keeps because both the password request and
 * the code form need it. Each step reports success through a callback given to it by the flow, and
 * the first two callbacks replace the very column that is calling. A failed request calls nothing,
 * so its step stays in place.
 */
#include "screens/account/forgot_password_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "services/api/security_api_service.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/key_forwarding.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {
namespace {

constexpr int textGap = 16, fieldGap = 8, bulletGap = 8;

TextStyle introStyle()
{
    return text_themes::textTheme.bodyText1.withColour(Theme::bodyGrey);
}

}  // namespace

// ---- step 1 ----

ForgotPasswordEmailScreen::ForgotPasswordEmailScreen(juce::String email, std::function<void(std::string)> vidReceived)
    : SubmittingColumn("Send email", [this] { static_cast<void>(sendEmail()); }),
      vidReceived_(std::move(vidReceived)),
      text_("Have you forgotten your password? It happens. Enter the email associated with your account and we'll send you a "
            "6-digit verification code to reset your password in the next step.",
            introStyle(), juce::Justification::topLeft),
      email_(
          [this] {
              // Built in a lambda because autofocus has to be set on the options before the field
              // is constructed from them.
              auto options =
                  accountFieldOptions(KelvantoTextInput::email, "Email", "Email address", TextInputAction::done, [this] {
                      // email_ is still under construction when this handler is created; it is
                      // touched only once Done is pressed.
                      releaseFocusToHolder(email_.field.editor());
                      static_cast<void>(sendEmail());
                  });
              options.autofocus = true;
              return options;
          }(),
          &form_)
{
    email_.field.editor().setText(email);
    followField(email_.field);
    addAndMakeVisible(text_);
    addAndMakeVisible(email_.field);
}

runtime::Task<void> ForgotPasswordEmailScreen::sendEmail()
{
    // Turned on here rather than in the constructor, so an untouched form does not open with this
    // class having asked for errors.
    form_.setAutovalidate(true);
    // validate() comes before the busy_ test and so runs on every press, while a press during a
    // running request sends nothing more.
    if (!form_.validate() || busy_)
        co_return;
    const VerifyAccountRequest request{text_rules::trimWhiteSpace(email_.field.text()).toStdString()};
    const auto vid = co_await submitRequest(SecurityApiService::verifyEmailAccount(request, VerifyAccountType::forgotPassword));
    // The flow replaces this column inside the call while this coroutine has yet to return, so
    // keep the call last and use no members after it.
    if (vid && vidReceived_)
        vidReceived_(*vid);
}

// Both heightForWidth and resized build on this list, so the measured height and the actual layout
// cannot drift apart. The paragraph wraps within the width less both side margins, and its height
// must be measured at that width.
std::vector<ColumnItem> ForgotPasswordEmailScreen::items(int width) const
{
    return {{&text_, text_.heightForWidth(width - 2 * sideMargin), textGap},
            bannerItem(width, textGap),
            {&email_.field, email_.field.preferredHeight(), fieldGap},
            submitItem(16)};
}

int ForgotPasswordEmailScreen::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void ForgotPasswordEmailScreen::resized()
{
    stack(items(getWidth()));
}

// ---- step 2 ----

ForgotPasswordResetScreen::ForgotPasswordResetScreen(std::string vid, std::function<void()> passwordChanged)
    : SubmittingColumn("Save password", [this] { static_cast<void>(savePassword()); }),
      vid_(std::move(vid)),
      passwordChanged_(std::move(passwordChanged)),
      text_("Please use a secure password that's:", introStyle(), juce::Justification::topLeft),
      lengthBullet_("At least 8 characters."),
      usernameBullet_("Doesn't contain your username."),
      password_("New Password", "Your new password", TextInputAction::next, &form_, {}, true),
      repeat_("Repeat New Password", "Repeat your new password", TextInputAction::done, &form_, [this] {
          static_cast<void>(savePassword());
          releaseFocusToHolder(repeat_.field.editor());
      })
{
    for (auto* field : {&password_.field, &repeat_.field}) {
        followField(*field);
        addAndMakeVisible(*field);
    }
    addAndMakeVisible(text_);
    addAndMakeVisible(lengthBullet_);
    addAndMakeVisible(usernameBullet_);
    watchNewPassword(password_.field, repeat_.field);
}

runtime::Task<void> ForgotPasswordResetScreen::savePassword()
{
    form_.setAutovalidate(true);
    // Both entries are trimmed before they are compared, and the trimmed text is what is sent:
    // "secret12 " and "secret12" count as equal.
    const auto password = text_rules::trimWhiteSpace(password_.field.text());
    // A mismatch is told first, whatever the lengths.
    if (password != text_rules::trimWhiteSpace(repeat_.field.text())) {
        // Returning here skips validate() and the busy_ test, so a mismatch reaches the banner
        // even while a request is running, and no request is made for it.
        setBanner(FormValidationState::wrongPassword);
        co_return;
    }
    if (!form_.validate() || busy_)
        co_return;
    // Carries the id from the e-mail step; the flow gives the same id to the code form that
    // follows.
    const ForgotPasswordRequest request{vid_, password.toStdString()};
    if (co_await submitRequest(SecurityApiService::forgotPassword(request)) && passwordChanged_)
        passwordChanged_();
}

std::vector<ColumnItem> ForgotPasswordResetScreen::items(int width) const
{
    const int inner = width - 2 * sideMargin;
    return {{&text_, text_.heightForWidth(inner), textGap},
            {&lengthBullet_, lengthBullet_.heightForWidth(inner), bulletGap},
            {&usernameBullet_, usernameBullet_.heightForWidth(inner), bulletGap},
            bannerItem(width, textGap),
            {&password_.field, password_.field.preferredHeight(), fieldGap},
            {&repeat_.field, repeat_.field.preferredHeight(), fieldGap},
            submitItem(16)};
}

int ForgotPasswordResetScreen::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void ForgotPasswordResetScreen::resized()
{
    stack(items(getWidth()));
}

// ---- the flow ----

ForgotPasswordFlow::ForgotPasswordFlow(AccountContext context, juce::String email)
    : context_(context),
      indicator_(ForgotPasswordStep::enterEmail)
{
    addAndMakeVisible(indicator_);
    show(std::make_unique<ForgotPasswordEmailScreen>(std::move(email), [this](std::string vid) { vidReceived(std::move(vid)); }));
}

ForgotPasswordFlow::~ForgotPasswordFlow() = default;

void ForgotPasswordFlow::show(std::unique_ptr<AccountColumn> content)
{
    // The old column has to leave the component tree while content_ still points to it; the move
    // below empties content_.
    if (content_)
        removeChildComponent(content_.get());
    // Keeps the replaced column alive because its coroutine is usually still on the call stack
    // here. The assignment destroys the column before that one: when the code form arrives, the
    // password step moves in here and the e-mail step goes.
    leftStep_ = std::move(content_);
    content_ = std::move(content);
    addAndMakeVisible(*content_);
    // The flow's height includes its content's, so a swap can change it even at an unchanged
    // width.
    heightChanged();
}

void ForgotPasswordFlow::vidReceived(std::string vid)
{
    step_ = ForgotPasswordStep::resetPassword;
    vid_ = std::move(vid);
    indicator_.setStep(step_);
    // vid_ is copied into the step, not moved, because passwordChanged needs it again for the code
    // form.
    show(std::make_unique<ForgotPasswordResetScreen>(*vid_, [this] { passwordChanged(); }));
}

void ForgotPasswordFlow::passwordChanged()
{
    // The code is asked for after the password has been sent, so verifyEmail is the last step
    // although the code was mailed in the first.
    step_ = ForgotPasswordStep::verifyEmail;
    indicator_.setStep(step_);
    auto code = std::make_unique<VerifyColumn>(context_);
    code->showCodeForm(
        vid_.value_or(""), [this] { return verifiedEmail(); }, VerifyAccountType::forgotPassword);
    show(std::move(code));
}

runtime::Task<void> ForgotPasswordFlow::verifiedEmail()
{
    static_cast<void>(KelvantoNavigator::push(*this, std::make_unique<ForgotPasswordCompleteScreen>(), {.showModal = true}));
    co_return;
}

int ForgotPasswordFlow::heightForWidth(int width) const
{
    // content_ is null until the constructor's show(), and the indicator is added before that.
    return indicator_.preferredHeight() + (content_ ? content_->heightForWidth(width) : 0);
}

void ForgotPasswordFlow::resized()
{
    auto area = getLocalBounds();
    indicator_.setBounds(area.removeFromTop(indicator_.preferredHeight()));
    if (content_)
        content_->setBounds(area);
}

ForgotPasswordScreen::ForgotPasswordScreen(AccountContext context, juce::String email)
    : AccountFormPage(std::make_unique<ForgotPasswordFlow>(context, std::move(email)), "forgot_password", "Forgot Password",
                      Leading::cancel)
{
}

// ---- completion ----

namespace {

// Closes the completion page and the flow page beneath it.
void backToLogIn(juce::Component& page)
{
    // Does nothing when the page has no navigator or its route is no longer there.
    auto* navigator = Navigator::nearest(page);
    if (navigator == nullptr)
        return;
    auto* complete = navigator->routeHolding(page);
    if (complete == nullptr)
        return;
    // Starts at 1 because each route is compared together with the one beneath it. With login,
    // flow and completion as routes 0, 1 and 2, the match is at i = 2 and route 1 is removed;
    // popping the completion page then uncovers the login page.
    for (size_t i = 1; i < navigator->routeCount(); ++i)
        if (navigator->routeAt(i) == complete &&
            dynamic_cast<ForgotPasswordScreen*>(&navigator->routeAt(i - 1)->page()) != nullptr) {
            // Removing a route shifts the indexes above it, so the loop must end here.
            navigator->removeRoute(*navigator->routeAt(i - 1));
            break;
        }
    // Popped through its pointer, since its index may have changed, and also when no flow page was
    // found beneath it.
    navigator->popRoute(*complete);
}

}  // namespace

ForgotPasswordCompleteScreen::ForgotPasswordCompleteScreen()
    : AccountCompletePage("Password Saved", "Password Saved", "Your new password has been saved.",
                          {{"Back to log in", KelvantoButtonStyle::secondary, backToLogIn}})
{
}

}  // namespace kelvanto
