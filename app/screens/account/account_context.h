#pragma once
// What the account pages read and hand on: the app's holders of the user, the kits, the notes,
// the courses and the first-run flow, taken from the app scope the pages are built in.

#include "runtime/AppScope.h"
#include "services/api/security_api_service.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

class CourseModel;
class DrumKitModel;
class NotesModel;
class OnboardingModel;
class UserModel;

struct AccountContext {
    runtime::AppScope& scope;

    UserModel& user() const;
    DrumKitModel& drumKit() const;
    NotesModel* notes() const;
    CourseModel& courses() const;
    OnboardingModel* onboarding() const;

    // The holders a sign-in or a code check hands on, read now.
    AccountHolders holders() const;
    // The signed-in user's e-mail address, or an empty text.
    juce::String userEmail() const;
    // Marks the account step of the first run as done (a sign-in or a new account).
    void finishAuthOnboarding() const;

    // The app's root scope (the pages are built inside the running app).
    static AccountContext ofApp();
};

}  // namespace kelvanto
