/*
 * Carries a change to a signed-in account from its accepted code to the page that reports it. The
 * verify page gives its code form a callback that starts changeVerified; this clears the user
 * state unless the account was deleted, closes the pages above the navigator's first one and
 * pushes the completion page from there. The completion page builds its title, text and buttons
 * from textsFor, and its buttons close back to the first page again before opening the login page
 * or selecting tab 0. One EditProfileType travels the whole path and selects the request kind, the
 * texts and the buttons.
 */
#include "screens/account/edit_account_verify_screen.h"

#include "screens/account/login_screen.h"
#include "services/database/user_database_service.h"
#include "state/drum_kit_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {
namespace {

// The first page of the navigator that shows `page`, once every page above it has been closed.
juce::Component* firstPageAfterClosingAbove(juce::Component& page)
{
    // Answers null without a navigator or with an empty one, since routeAt(0) needs a route;
    // callers that push have to test the result.
    auto* navigator = Navigator::nearest(page);
    if (navigator == nullptr || navigator->routeCount() == 0)
        return nullptr;
    navigator->popToFirst();
    return &navigator->routeAt(0)->page();
}

// After an accepted code (a free coroutine: its arguments live in its own frame).
runtime::Task<void> changeVerified(juce::Component::SafePointer<juce::Component> page, AccountContext context,
                                   EditProfileType type)
{
    // A deletion's code step has reset the account already (the account is gone on the web service
    // whatever becomes of this page); the changes reset here.
    if (type != EditProfileType::deleteAccount)
        co_await UserDatabaseService::clearUserState(context.user(), context.drumKit());
    // The page may have been destroyed while the reset above was awaited, so the SafePointer is
    // tested only now. The reset stands either way; only the navigation is dropped.
    if (page == nullptr)
        co_return;
    // The push starts from the first page because popToFirst has closed `page` if it lay above
    // that one.
    if (auto* first = firstPageAfterClosingAbove(*page))
        static_cast<void>(KelvantoNavigator::push(*first, std::make_unique<EditAccountCompleteScreen>(context, type)));
}

}  // namespace

VerifyAccountType verifyAccountTypeOf(EditProfileType type)
{
    switch (type) {
    case EditProfileType::changePassword:
        return VerifyAccountType::changePassword;
    case EditProfileType::changeEmail:
        return VerifyAccountType::changeEmail;
    case EditProfileType::deleteAccount:
        return VerifyAccountType::deleteAccount;
    }
    // Reached only by a value outside the enumerators, which all return above.
    return VerifyAccountType::changePassword;
}

EditAccountVerifyScreen::EditAccountVerifyScreen(AccountContext context, std::string vid, EditProfileType type)
    : AccountFormPage(std::make_unique<VerifyColumn>(context), "edit_account_verify", "Verify Request", Leading::back),
      type_(type)
{
    // The form calls back long after this constructor, so the callback holds a SafePointer instead
    // of `this`, and its own copies of context and type.
    juce::Component::SafePointer<juce::Component> self(this);
    content().showCodeForm(
        std::move(vid), [self, context, type] { return changeVerified(self, context, type); }, verifyAccountTypeOf(type));
}

EditAccountCompleteScreen::Texts EditAccountCompleteScreen::textsFor(EditProfileType type)
{
    switch (type) {
    case EditProfileType::changePassword:
        return {"Password Changed", "Your new password has been saved. You need to re-login to access your account.", true};
    case EditProfileType::changeEmail:
        return {"Email Address Changed", "Your new email address has been saved. You need to re-login to access your account.",
                true};
    case EditProfileType::deleteAccount:
        return {"Account Deleted",
                "Your account is now removed from our database. To access all features, create a Kelvanto account.", false};
    }
    // Value initialisation leaves offersLogIn false, so a type without a case would get empty
    // texts and no "Log in" button.
    return {};
}

namespace {

std::vector<AccountCompletePage::Action> actionsFor(AccountContext context, EditProfileType type)
{
    std::vector<AccountCompletePage::Action> actions;
    // changePassword yields two actions, "Log in" first; deleteAccount yields "Go to Free Play"
    // alone, as there is no account left to log in to.
    if (EditAccountCompleteScreen::textsFor(type).offersLogIn)
        actions.push_back({"Log in", KelvantoButtonStyle::primary, [context](juce::Component& page) {
                               if (auto* first = firstPageAfterClosingAbove(page))
                                   static_cast<void>(KelvantoNavigator::push(*first, std::make_unique<LoginScreen>(context),
                                                                             {.showModal = true}));
                           }});
    actions.push_back({"Go to Free Play", KelvantoButtonStyle::secondary, [context](juce::Component& page) {
                           // The result is not needed here: without a navigator nothing closes,
                           // yet the tab is still changed if the scope has a TabBarModel.
                           firstPageAfterClosingAbove(page);
                           if (auto* tabs = context.scope.find<TabBarModel>())
                               tabs->changeSelectedTabBar(0);
                       }});
    return actions;
}

}  // namespace

// textsFor is static, so it can run while the base is being built; type_ is not set until the base
// is complete, which is why the parameter is used.
EditAccountCompleteScreen::EditAccountCompleteScreen(AccountContext context, EditProfileType type)
    : AccountCompletePage("edit_account_complete", textsFor(type).title, textsFor(type).text, actionsFor(context, type)),
      type_(type)
{
}

}  // namespace kelvanto
