/*
 * Asks for the deletion of the account after a notice of what is lost. There is nothing to type,
 * so deleteAccount() checks only that no request is running before it sends one. The verification
 * id in the answer opens the code page for the deletion, and a failure shows in the banner.
 */
#include "screens/account/delete_account_screen.h"

#include "screens/account/edit_account_verify_screen.h"
#include "services/api/security_api_service.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

DeleteAccountForm::DeleteAccountForm(AccountContext context)
    : SubmittingColumn("Delete account", [this] { static_cast<void>(deleteAccount()); }),
      context_(context),
      text_("Your Kelvanto account will no longer be available and all data associated with the account will be permanently "
            "deleted. This cannot be undone.",
            text_themes::textTheme.bodyText1.withColour(Theme::bodyGrey), juce::Justification::topLeft)
{
    addAndMakeVisible(text_);
}

runtime::Task<void> DeleteAccountForm::deleteAccount()
{
    // This has to come before the service call, so that a second submit creates no second request.
    if (busy_)
        co_return;
    const auto vid = co_await submitRequest(SecurityApiService::deleteAccount());
    // An empty result means the request failed, and no page is opened. Otherwise the edit type
    // tells the shared code page which change the id belongs to.
    if (vid)
        static_cast<void>(KelvantoNavigator::push(
            *this, std::make_unique<EditAccountVerifyScreen>(context_, *vid, EditProfileType::deleteAccount)));
}

std::vector<ColumnItem> DeleteAccountForm::items(int width) const
{
    // The notice is measured at the width between the side margins, and both the height query and
    // the layout use this list.
    return {{&text_, text_.heightForWidth(width - 2 * sideMargin), 16}, bannerItem(width, 16), submitItem(16)};
}

int DeleteAccountForm::heightForWidth(int width) const
{
    return stackedHeight(items(width));
}

void DeleteAccountForm::resized()
{
    stack(items(getWidth()));
}

DeleteAccountScreen::DeleteAccountScreen(AccountContext context)
    : AccountFormPage(std::make_unique<DeleteAccountForm>(context), "delete_account", "Delete Account", Leading::back)
{
}

}  // namespace kelvanto
