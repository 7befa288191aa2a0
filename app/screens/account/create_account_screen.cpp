/*
 * Runs the registration form: three text fields and a row that accepts the terms, with the policy
 * links inside the row. Submitting checks the fields and the terms together, then sends the
 * trimmed values through the account object of the context. The answer decides what follows: a
 * verification id opens the code page, while an answer without one closes the account pages. The
 * terms row has its own accepted and error flags, which toggleTerms() and registerAccount() keep
 * in step with the checkbox image and the text colour.
 */
#include "screens/account/create_account_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "screens/account/verify_account_screen.h"
#include "services/links/policy_url_launcher.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/key_forwarding.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {
namespace {

constexpr int fieldGap = 8, checkboxSize = 24, checkboxGap = 12;
const juce::Colour termsGrey{0xFF696969};

// Each field moves on to the next one by default; the last field overrides this with the done
// action.
KelvantoTextField::Options fieldOptions(juce::String hint, KelvantoTextInput kind, juce::String label)
{
    KelvantoTextField::Options options;
    options.hint = std::move(hint);
    options.kind = kind;
    options.label = std::move(label);
    options.textInputAction = TextInputAction::next;
    return options;
}

}  // namespace

// The colour is part of each run, so a change of the error state rebuilds the whole sentence. The
// two policy names are set two weight steps heavier than the rest and open their pages with the
// sign-up location.
std::vector<ParagraphView::Run> CheckboxText::runsFor(bool showError)
{
    const auto style = text_themes::textTheme.bodyText2.withColour(showError ? Theme::accentRed : termsGrey);
    const auto link = style.withWeightStep(2);
    return {
        {"By signing up, you're agreeing to our ", style, {}, false},
        {"Terms of Use", link, [] { static_cast<void>(PolicyUrlLauncher::openTermsOfUse(PolicyLocation::signUp)); }, true},
        {" and ", style, {}, false},
        {"Privacy Policy", link, [] { static_cast<void>(PolicyUrlLauncher::openPrivacyPolicy(PolicyLocation::signUp)); }, true},
        {".", style, {}, false}};
}

CheckboxText::CheckboxText(bool showError)
    : ParagraphView(runsFor(showError), juce::Justification::topLeft)
{
}

void CheckboxText::setShowError(bool showError)
{
    setRuns(runsFor(showError));
}

CreateAccountForm::CreateAccountForm(AccountContext context)
    : SubmittingColumn("Create Account", [this] { static_cast<void>(registerAccount()); }),
      context_(context),
      name_(juce::String()),
      email_(juce::String()),
      password_(juce::String()),
      nameField_(
          name_,
          [] {
              auto options = fieldOptions("Your full name", KelvantoTextInput::name, "Full Name");
              options.autofocus = true;
              return options;
          }(),
          &form_),
      emailField_(email_, fieldOptions("Email address", KelvantoTextInput::email, "Email"), &form_),
      passwordField_(
          password_,
          [this] {
              auto options = fieldOptions("Your password", KelvantoTextInput::password, "Password");
              options.obscureText = true;
              options.secondary = &eye_;
              options.textInputAction = TextInputAction::done;
              options.onEditingComplete = [this] {
                  static_cast<void>(registerAccount());
                  releaseFocusToHolder(passwordField_.editor());
              };
              return options;
          }(),
          &form_),
      termsRow_([this] { toggleTerms(); }),
      checkbox_(deselectedKey, juce::Rectangle<float>(0, 0, checkboxSize, checkboxSize)),
      termsText_(false)
{
    eye_.attach(passwordField_);
    for (auto* field : {&nameField_, &emailField_, &passwordField_})
        followField(*field);
    // The row has no text of its own for assistive technology to read, so it is given a title.
    termsRow_.setTitle("Accept the terms");
    // Tab stops on the row (Space ticks it) and then on each of its two links.
    termsRow_.setKeyboardFocusable(true);
    termsText_.setLinksFocusable(true);
    // The checkbox and the sentence are children of the row, not of the column: stack() places the
    // row, and resized() places these two in the row's own coordinates.
    termsRow_.addAndMakeVisible(checkbox_);
    termsRow_.addAndMakeVisible(termsText_);
    // Loaded ahead, so that the first tick shows at once.
    AssetBundle::shared().getImage(selectedKey, 1.0f);
    AssetBundle::shared().getImage(deselectedKey, 1.0f);
    addAndMakeVisible(nameField_);
    addAndMakeVisible(emailField_);
    addAndMakeVisible(passwordField_);
    addAndMakeVisible(termsRow_);
}

CreateAccountForm::~CreateAccountForm() = default;

// A tap in either direction clears the error. Unticking therefore leaves the sentence grey until
// the next submit finds the terms not accepted.
void CreateAccountForm::toggleTerms()
{
    termsAccepted_ = !termsAccepted_;
    termsError_ = false;
    checkbox_.setKey(termsAccepted_ ? selectedKey : deselectedKey);
    termsText_.setShowError(false);
}

runtime::Task<void> CreateAccountForm::registerAccount()
{
    form_.setAutovalidate(true);
    const auto name = text_rules::trimWhiteSpace(nameField_.text());
    const auto email = text_rules::trimWhiteSpace(emailField_.text());
    const auto password = text_rules::trimWhiteSpace(passwordField_.text());
    // The missing acceptance is marked before the fields are validated and without returning, so
    // one attempt shows the red sentence and the field messages together.
    if (!termsAccepted_) {
        termsError_ = true;
        termsText_.setShowError(true);
    }
    // validate() stands first so that it runs even when the terms are not accepted; after either
    // of the other two conditions it could be skipped.
    if (!form_.validate() || !termsAccepted_ || busy_)
        co_return;
    const RegisterRequest request{email.toStdString(), password.toStdString(), name.toStdString()};
    // The result has two layers. The outer one is empty when the request failed, and the form then
    // stays as it is with the message in the banner; the inner one is empty when the registration
    // succeeded without a verification id.
    const auto registered = co_await submitRequest(context_.account().registerAccount(request));
    if (!registered)
        co_return;
    // A verification id: the address is confirmed on the code page; none: signed in already.
    if (const auto& vid = *registered)
        static_cast<void>(KelvantoNavigator::push(*this, std::make_unique<CreateAccountVerifyScreen>(context_, *vid)));
    else
        closeAccountPages(*this);
}

// What is left for the sentence beside the checkbox: in a row 300 points wide between the side
// margins, 300 - 24 - 12 = 264. Measuring and placing both use this, so the lines wrap the same
// way in each.
int CreateAccountForm::termsTextWidth(int width) const
{
    return width - 2 * sideMargin - checkboxSize - checkboxGap;
}

std::vector<ColumnItem> CreateAccountForm::items(int width) const
{
    // The row is never lower than the checkbox. A sentence 20 high gives 24, and 32 with the extra
    // 8 below; one 40 high gives 48.
    const int termsHeight = juce::jmax(checkboxSize, termsText_.heightForWidth(termsTextWidth(width)));
    return {bannerItem(width, 16),
            {&nameField_, nameField_.preferredHeight(), 8},
            {&emailField_, emailField_.preferredHeight(), fieldGap},
            {&passwordField_, passwordField_.preferredHeight(), fieldGap},
            {&termsRow_, termsHeight + 8, 8},
            submitItem(24)};
}

int CreateAccountForm::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void CreateAccountForm::resized()
{
    // The column is stacked first, which sizes the row; the row's children are then placed from
    // its top left corner.
    stack(items(getWidth()));
    const int textWidth = termsTextWidth(getWidth());
    checkbox_.setBounds(0, 0, checkboxSize, checkboxSize);
    termsText_.setBounds(checkboxSize + checkboxGap, 0, textWidth, termsText_.heightForWidth(textWidth));
}

CreateAccountScreen::CreateAccountScreen(AccountContext context)
    : AccountFormPage(std::make_unique<CreateAccountForm>(context), "createAccount", "Create Account", Leading::cancel)
{
}

}  // namespace kelvanto
