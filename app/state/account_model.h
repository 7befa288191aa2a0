#pragma once
// AccountModel: the use cases that change who is signed in on this computer: signing in,
// creating an account, confirming an address with its mailed code, and what follows each (the
// account's data loaded, the first-run account step marked done, the new account's event logged).
// The account pages call these and only show the outcome and move between pages.

#include "models/requests/security_requests.h"
#include "runtime/Task.h"
#include "services/api/security_api_service.h"

#include <optional>
#include <string>

namespace kelvanto {

class CourseModel;
class DrumKitModel;
class NotesModel;
class OnboardingModel;
class UserModel;

class AccountModel : public runtime::TaskOwner {
public:
    // `notes` and `onboarding` may be absent (a window without the play-along or first run).
    AccountModel(UserModel& user, DrumKitModel& drumKit, NotesModel* notes, CourseModel& courses, OnboardingModel* onboarding);

    // Signs in and loads the account; the first-run account step is then done. Fails with the
    // web service's error, having undone whatever the sign-in stored.
    runtime::Task<void> signIn(LoginRequest request);

    // Creates the account. Completes with the verification id of the code mailed to confirm the
    // address, or with none when the web service reports the account verified already: it is
    // then signed in with the same details, the first-run account step is done and the new
    // account logged.
    runtime::Task<std::optional<std::string>> registerAccount(RegisterRequest request);

    // Checks a mailed code of `flow` (a confirmed address is signed in by it) and logs the check.
    runtime::Task<void> verifyCode(VerifyCodeRequest request, VerifyAccountType flow);

    // After a new account's code was accepted: its user is loaded, the first-run account step is
    // done and the new account logged.
    runtime::Task<void> newAccountVerified();
    // After the code of an existing account's address check was accepted (the login form's
    // "here"): its user is loaded and the first-run account step is done.
    runtime::Task<void> addressVerified();

private:
    AccountHolders holders() const;
    void finishAuthOnboarding();

    UserModel& user_;
    DrumKitModel& drumKit_;
    NotesModel* notes_;
    CourseModel& courses_;
    OnboardingModel* onboarding_;
};

}  // namespace kelvanto
