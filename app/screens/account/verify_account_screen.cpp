/*
 * Puts the code form into an account page and ties an accepted code to the closing of the account
 * pages. CreateAccountVerifyScreen is given its vid and shows the form at once, while the content
 * of VerifyAccountScreen first runs requestCode() to get one and then shows either the form or a
 * failure text. Both give the form a callback that awaits the account's use case before the pages
 * close.
 */
#include "screens/account/verify_account_screen.h"

#include "models/validation/form_validation_message.h"
#include "screens/account/form_failure.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

namespace {

// What follows an accepted code: the account's use case, then, like a successful login, every
// account page closes (the login form under the page too, which would otherwise offer a sign-in
// to a signed-in player). A free coroutine: its arguments live in its own frame.
runtime::Task<void> closeAccountPagesAfter(runtime::Task<void> verified, juce::Component::SafePointer<juce::Component> page)
{
    // If the use case throws, the pages stay open and the exception goes on to the form's
    // verify(), which awaits this task and shows the failure.
    co_await std::move(verified);
    // The page may have been destroyed during the wait.
    if (page != nullptr)
        closeAccountPages(*page);
}

}  // namespace

VerifyColumn::VerifyColumn(AccountContext context)
    : context_(context)
{
}

VerifyColumn::~VerifyColumn() = default;

void VerifyColumn::showCodeForm(std::string vid, VerifyAccountWidget::OnVerified onVerified, VerifyAccountType type)
{
    codeForm_ = std::make_unique<VerifyAccountWidget>(context_, std::move(vid), type, std::move(onVerified));
    codeForm_->onHeightChanged = [this] { heightChanged(); };
    addAndMakeVisible(*codeForm_);
    heightChanged();
    // Needed even after heightChanged(): if the column keeps its size, JUCE does not call
    // resized() and the new form would stay at empty bounds.
    resized();
}

int VerifyColumn::heightForWidth(int width) const
{
    return codeForm_ ? codeForm_->heightForWidth(width) : 0;
}

void VerifyColumn::resized()
{
    if (codeForm_)
        codeForm_->setBounds(getLocalBounds());
}

CreateAccountVerifyScreen::CreateAccountVerifyScreen(AccountContext context, std::string vid)
    : AccountFormPage(std::make_unique<VerifyColumn>(context), "verifyAccount", "Verify your account", Leading::back)
{
    juce::Component::SafePointer<juce::Component> self(this);
    content().showCodeForm(std::move(vid),
                           [self, context] { return closeAccountPagesAfter(context.account().newAccountVerified(), self); });
}

VerifyAccountScreen::Content::Content(AccountContext context, juce::String email)
    : VerifyColumn(context),
      email_(std::move(email)),
      spinner_(10.0f, Theme::bodyGrey)
{
    addAndMakeVisible(spinner_);
    // Nobody awaits this task, so requestCode() catches a failed request itself and shows it in
    // the page.
    static_cast<void>(requestCode());
}

runtime::Task<void> VerifyAccountScreen::Content::requestCode()
{
    std::exception_ptr failure;
    std::string vid;
    try {
        const VerifyAccountRequest request{email_.toStdString()};
        vid = co_await SecurityApiService::verifyEmailAccount(request, VerifyAccountType::verifyEmail);
    } catch (...) {
        failure = std::current_exception();
    }
    // Hidden before the two outcomes part, since isWaitingForCode() reads this visibility.
    spinner_.setVisible(false);
    if (failure) {
        const auto state = bannerStateOf(failure);
        // A failure without a banner state of its own is worded as idInvalid, so the page does not
        // stay blank.
        failureText_ = FormValidationStateExtension::userMessage(state.value_or(FormValidationState::idInvalid));
        repaint();
        co_return;
    }
    juce::Component::SafePointer<juce::Component> self(this);
    // A copy for the callback, which thus reads nothing through this when the code is accepted
    // later.
    const auto context = context_;
    showCodeForm(vid, [self, context] { return closeAccountPagesAfter(context.account().addressVerified(), self); });
}

void VerifyAccountScreen::Content::resized()
{
    VerifyColumn::resized();
    // Centred in the top 200 at most: in a column 600 high the spinner's middle is at 100, not
    // 300.
    spinner_.setBounds(getLocalBounds().withHeight(juce::jmin(getHeight(), 200)).withSizeKeepingCentre(24, 24));
}

void VerifyAccountScreen::Content::paint(juce::Graphics& g)
{
    if (!failureText_)
        return;
    StyledText text(*failureText_, text_themes::textTheme.bodyText1.withColour(Theme::accentRed),
                    juce::Justification::centredTop);
    text.layout(static_cast<float>(getWidth() - 32));
    text.draw(g, {16.0f, 40.0f});
}

VerifyAccountScreen::VerifyAccountScreen(AccountContext context, juce::String email)
    : AccountFormPage(std::make_unique<Content>(context, std::move(email)), "verifyAccount", "Verify your account", Leading::back)
{
}

VerifyAccountScreen::Content& VerifyAccountScreen::content() const
{
    // The cast holds because the constructor gives the base class a Content as its column.
    return static_cast<Content&>(column());
}

}  // namespace kelvanto
