/*
 * Resolves the models that the account pages use from the scope on each call, so the context
 * itself stores just a reference to that scope, which must outlive it.
 */
#include "screens/account/account_context.h"

#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/user_model.h"

namespace kelvanto {

UserModel& AccountContext::user() const
{
    return scope.get<UserModel>();
}
DrumKitModel& AccountContext::drumKit() const
{
    return scope.get<DrumKitModel>();
}
NotesModel* AccountContext::notes() const
{
    // Uses find, so the result can be null and callers must check it.
    return scope.find<NotesModel>();
}
AccountModel& AccountContext::account() const
{
    return scope.get<AccountModel>();
}

juce::String AccountContext::userEmail() const
{
    // A scope without a user model, no stored user and a user without an address all give the
    // empty text.
    const auto* model = scope.find<UserModel>();
    if (model == nullptr)
        return {};
    const auto& stored = model->user();
    return stored && stored->email ? juce::String(*stored->email) : juce::String();
}

AccountContext AccountContext::ofApp()
{
    auto* root = runtime::AppScope::root();
    jassert(root != nullptr);
    return AccountContext{*root};
}

}  // namespace kelvanto
