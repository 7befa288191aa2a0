/*
 * Collects the old password and the new one twice, checks them here and asks the security service
 * to start the change. The checks in changePassword() run in a fixed order: matching entries,
 * field validation, no request already running, and no username inside the new password. Only then
 * does the request go out, and its verification id opens the code page. The two new-password
 * fields are also watched together, so that a banner about them goes once it no longer applies.
 */
#include "screens/account/change_password_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "screens/account/change_email_screen.h"
#include "screens/account/edit_account_verify_screen.h"
#include "services/api/security_api_service.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/key_forwarding.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

ChangePasswordForm::ChangePasswordForm(AccountContext context)
    : SubmittingColumn("Change password", [this] { static_cast<void>(changePassword()); }),
      context_(context),
      text_(accountChangeNotice, text_themes::textTheme.bodyText1.withColour(Theme::bodyGrey), juce::Justification::topLeft),
      old_("Old Password", "Your old password", TextInputAction::next, &form_, {}, true),
      new_("New Password", "Your new password", TextInputAction::next, &form_),
      repeat_("Repeat New Password", "Repeat your new password", TextInputAction::done, &form_, [this] {
          releaseFocusToHolder(repeat_.field.editor());
          static_cast<void>(changePassword());
      })
{
    addAndMakeVisible(text_);
    for (auto* field : {&old_.field, &new_.field, &repeat_.field}) {
        followField(*field);
        addAndMakeVisible(*field);
    }
    // followField() looks at one field at a time; the mismatch banner depends on two, so the pair
    // is registered here as well.
    watchNewPassword(new_.field, repeat_.field);
}

runtime::Task<void> ChangePasswordForm::changePassword()
{
    form_.setAutovalidate(true);
    // All three entries are compared and sent without surrounding white space, so "secret1 " and
    // "secret1" count as the same password.
    const auto newPassword = text_rules::trimWhiteSpace(new_.field.text());
    const ChangePasswordRequest request{text_rules::trimWhiteSpace(old_.field.text()).toStdString(), newPassword.toStdString()};
    // A mismatch is told first, whatever the lengths.
    if (newPassword != text_rules::trimWhiteSpace(repeat_.field.text())) {
        setBanner(FormValidationState::wrongPassword);
        co_return;
    }
    if (!form_.validate() || busy_)
        co_return;
    // The username is looked for only in a new password that has passed the field rules, and the
    // check is skipped when no user is stored. The username is UTF-8 and is converted as such, so
    // that accented letters compare correctly.
    if (const auto& user = context_.user().user();
        user && text_rules::containsUsername(newPassword, juce::String::fromUTF8(user->username.value_or("").c_str()))) {
        setBanner(FormValidationState::passwordContainsUsername);
        co_return;
    }
    // The result is empty after a failure, whose message is in the banner by then; the typed
    // passwords are left in their fields.
    const auto vid = co_await submitRequest(SecurityApiService::verifyChangePassword(request));
    if (vid)
        static_cast<void>(KelvantoNavigator::push(
            *this, std::make_unique<EditAccountVerifyScreen>(context_, *vid, EditProfileType::changePassword)));
}

// The measured height and the actual layout both come from this list, so a new field has to be
// added here as well as in the constructor.
std::vector<ColumnItem> ChangePasswordForm::items(int width) const
{
    return {{&text_, text_.heightForWidth(width - 2 * sideMargin), 16},
            bannerItem(width, 16),
            {&old_.field, old_.field.preferredHeight(), 8},
            {&new_.field, new_.field.preferredHeight(), 8},
            {&repeat_.field, repeat_.field.preferredHeight(), 8},
            submitItem(16)};
}

int ChangePasswordForm::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void ChangePasswordForm::resized()
{
    stack(items(getWidth()));
}

ChangePasswordScreen::ChangePasswordScreen(AccountContext context)
    : AccountFormPage(std::make_unique<ChangePasswordForm>(context), "change_password", "Change Password", Leading::back)
{
}

}  // namespace kelvanto
