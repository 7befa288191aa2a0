/*
 * Shows the stored e-mail address in a disabled field, takes a new one and asks the security
 * service to start the change. The button and the keyboard's done action both lead to
 * changeEmail(), which validates, sends the request through submitRequest() and opens the code
 * page with the id it gets back. A listener on the user model keeps the shown address current
 * while the form is open.
 */
#include "screens/account/change_email_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "screens/account/edit_account_verify_screen.h"
#include "services/api/security_api_service.h"
#include "state/user_model.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/key_forwarding.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

ChangeEmailForm::ChangeEmailForm(AccountContext context)
    : SubmittingColumn("Change email", [this] { static_cast<void>(changeEmail()); }),
      context_(context),
      text_(accountChangeNotice, text_themes::textTheme.bodyText1.withColour(Theme::bodyGrey), juce::Justification::topLeft),
      current_(
          [] {
              auto options = accountFieldOptions(KelvantoTextInput::email, "Current Email Address", "Your current email address");
              options.enabled = false;
              return options;
          }(),
          &form_),
      new_(
          [this] {
              auto options = accountFieldOptions(KelvantoTextInput::email, "New Email Address", "Your new email address",
                                                 TextInputAction::done, [this] {
                                                     // The keyboard focus leaves the editor before the
                                                     // request starts. The lambda names new_ while new_
                                                     // is still being built, which works because it runs
                                                     // only once editing completes.
                                                     releaseFocusToHolder(new_.field.editor());
                                                     static_cast<void>(changeEmail());
                                                 });
              // The one field to type in has the keyboard when the page opens.
              options.autofocus = true;
              return options;
          }(),
          &form_)
{
    for (auto* field : {&current_.field, &new_.field}) {
        followField(*field);
        addAndMakeVisible(*field);
    }
    addAndMakeVisible(text_);
    showStoredAddress();
    // The first call above fills the field at once; the listener only covers later changes of the
    // user. The subscription is the last member, so it is destroyed before the field its callback
    // writes to.
    userListening_ = context_.user().addListener([this] { showStoredAddress(); });
}

ChangeEmailForm::~ChangeEmailForm() = default;

void ChangeEmailForm::showStoredAddress()
{
    current_.field.editor().setText(context_.userEmail());
}

runtime::Task<void> ChangeEmailForm::changeEmail()
{
    // From the first attempt on, the form validates by itself, so this stays set even when the
    // attempt is refused below.
    form_.setAutovalidate(true);
    const ChangeEmailRequest request{text_rules::trimWhiteSpace(new_.field.text()).toStdString()};
    // Validation comes first, so field messages appear even while a request runs. The busy check
    // is needed because the done action gets here without passing through the button.
    if (!form_.validate() || busy_)
        co_return;
    // The request is a local of the coroutine, so it outlives the wait. An empty result means
    // failure: submitRequest() has already put the message in the banner, and the page stays as it
    // is.
    const auto vid = co_await submitRequest(SecurityApiService::verifyChangeEmail(request));
    if (vid)
        static_cast<void>(KelvantoNavigator::push(
            *this, std::make_unique<EditAccountVerifyScreen>(context_, *vid, EditProfileType::changeEmail)));
}

// Both heightForWidth() and resized() use this one list, so the height asked for and the actual
// layout agree. The notice wraps inside the side margins and is measured at that narrower width.
std::vector<ColumnItem> ChangeEmailForm::items(int width) const
{
    return {{&text_, text_.heightForWidth(width - 2 * sideMargin), 16},
            bannerItem(width, 16),
            {&current_.field, current_.field.preferredHeight(), 8},
            {&new_.field, new_.field.preferredHeight(), 8},
            submitItem(16)};
}

int ChangeEmailForm::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void ChangeEmailForm::resized()
{
    stack(items(getWidth()));
}

ChangeEmailScreen::ChangeEmailScreen(AccountContext context)
    : AccountFormPage(std::make_unique<ChangeEmailForm>(context), "change_email", "Change Email Address", Leading::back)
{
}

}  // namespace kelvanto
