#pragma once
// What the account pages read and call: the app's holders of the user, the kits and the notes,
// and the account's use cases, taken from the app scope the pages are built in.

#include "runtime/AppScope.h"
#include "state/account_model.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

class DrumKitModel;
class NotesModel;
class UserModel;

struct AccountContext {
    runtime::AppScope& scope;

    UserModel& user() const;
    DrumKitModel& drumKit() const;
    NotesModel* notes() const;
    // Signing in, creating an account, confirming an address.
    AccountModel& account() const;

    // The signed-in user's e-mail address, or an empty text.
    juce::String userEmail() const;

    // The app's root scope (the pages are built inside the running app).
    static AccountContext ofApp();
};

}  // namespace kelvanto
