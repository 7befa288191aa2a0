#pragma once
// Sign-in, registration, the six-digit code flows, password reset, change of e-mail or password,
// account deletion and sign-out. Each operation sends one POST below "/security"; those that change
// who is signed in store or remove the token set and rebuild the local state. Failures of the
// requests arrive as ErrorResponse ("network-issue" when no answer came); nothing is queued.
//
// A failed step never takes more than it wrote: a refused sign-in or code resets nothing (a
// mistyped code never signs the player out), and a sign-in that fails after its token set was
// stored undoes that sign-in (token set, account tables, holders) but keeps the preferences. An
// account is signed out for deletion only once its code has been accepted. A code that is not six
// digits is refused here with "code-invalid" and never sent.

#include "models/requests/security_requests.h"
#include "runtime/Task.h"
#include "services/account_holders.h"
#include "services/api/verify_account_paths.h"
#include "services/tracking/free_play_tracker.h"

#include <optional>
#include <string>

namespace kelvanto {

// The holders an account operation hands on.
struct AccountHolders {
    UserHolder& user;
    DrumKitHolder& drumKit;
    PresetNameHolder* notes;  // the notes holder's kit name, when there is one
    CourseHolder& courses;
    FreePlayTracker* tracking;  // the notes holder's play-session tracker, when there is one
};

class SecurityApiService {
public:
    static constexpr const char* codeInvalidMessage = "code-invalid";

    static runtime::Task<void> loginUser(AccountHolders holders, LoginRequest request);
    // Completes with the verification id of the mailed code, or nothing when the web service
    // reports the new account as verified already.
    static runtime::Task<std::optional<std::string>> registerUser(UserHolder& user, DrumKitHolder& drumKit,
                                                                  PresetNameHolder* notes, RegisterRequest request);
    // The flow's mail step; completes with the verification id.
    static runtime::Task<std::string> verifyEmailAccount(VerifyAccountRequest request, VerifyAccountType flow);
    static runtime::Task<void> resendCode(ResendCodeRequest request);
    // The flow's code step, always on the plain client.
    static runtime::Task<void> verifyCode(AccountHolders holders, VerifyCodeRequest request, VerifyAccountType flow);
    static runtime::Task<void> forgotPassword(ForgotPasswordRequest request);
    static runtime::Task<std::string> verifyChangeEmail(ChangeEmailRequest request);
    static runtime::Task<std::string> verifyChangePassword(ChangePasswordRequest request);
    // Asks for the deletion code; completes with its verification id. The player stays signed in
    // until the code step accepts the code.
    static runtime::Task<std::string> deleteAccount();
    // Signs out on the web service, then locally; an unanswered or refused sign-out changes nothing,
    // except a "not-logged-in": the service has ended that sign-in already, so it ends here too.
    static runtime::Task<void> logoutUser(UserHolder& user, DrumKitHolder& drumKit);
};

}  // namespace kelvanto
