// "/security": sign-in, registration, the code flows, sign-out and the token refresh.
#include "support/test_web_service.h"
#include "web_service/route_groups.h"

namespace kelvanto::testing {

namespace {

// Compared with std::string::size(), so it counts bytes: 8 passes, 7 gives "password-short".
// Registration, password reset and password change share it.
constexpr std::size_t shortestPassword = 8;

// Reads a string out of a request body, with nothing returned when the body is not an object, the
// key is absent or the value has another type. An empty string counts as present, so a caller that
// wants text must test for that itself.
std::optional<std::string> textField(const Json& body, const char* key)
{
    // The order matters: the key is looked up with [] only after contains has found it, because a
    // const Json must not be indexed with a missing key.
    if (!body.is_object() || !body.contains(key) || !body[key].is_string())
        return std::nullopt;
    return body[key].get<std::string>();
}

bool looksLikeEmail(const std::string& email)
{
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos;
}

// The answer of each step that starts a verification: the app sends this vid back with the code in
// a later step.
ServiceAnswer vidAnswer(const std::string& vid)
{
    return ServiceAnswer::json(Json{{"vid", vid}});
}

// The code step shared by every flow: the vid must be known, the code right.
ServiceAnswer checkCode(ServiceRequest& request, const std::string& flow, Verification& found)
{
    const Json body = request.body();
    const auto vid = textField(body, "vid");
    const auto code = textField(body, "code");
    if (!vid || !code)
        return ServiceAnswer::error(400, "form-missing-fields");
    const auto verification = request.content.verifications.find(*vid);
    // A vid that belongs to another flow is answered like an unknown one, so a code given out for
    // changing a password cannot be used to delete the account.
    if (verification == request.content.verifications.end() || verification->second.flow != flow)
        return ServiceAnswer::error(400, "id-invalid");
    // A wrong code leaves the verification in place, so the same vid can be tried again.
    if (verification->second.code != *code)
        return ServiceAnswer::error(400, "invalid-code");
    // Copied out before the erase, which invalidates the iterator. From here on the vid is used
    // up, and the caller works from its own copy.
    found = verification->second;
    request.content.verifications.erase(verification);
    // Callers test for exactly this status to tell success from a failed check, and then build
    // their own answer.
    return ServiceAnswer::empty(200);
}

// A mail step of a flow that the player starts signed out, by e-mail address.
void addMailStep(TestWebService& service, const std::string& path, const std::string& flow)
{
    // The flow is captured by value, because the handler runs after this function has returned and
    // its reference parameters are gone.
    service.route("POST", path, Access::open, [flow](ServiceRequest& request) {
        const auto email = textField(request.body(), "email");
        if (!email)
            return ServiceAnswer::error(400, "form-missing-fields");
        if (request.content.findUser(*email) == nullptr)
            return ServiceAnswer::error(400, "email-missing");
        return vidAnswer(request.content.startVerification(Verification{flow, *email, {}}));
    });
}

// The code step of a flow that sets the password given at its earlier step.
void addPasswordCodeStep(TestWebService& service, const std::string& path, const std::string& flow)
{
    // Open, since the vid and the code stand in for a sign-in. The flow is captured by value here
    // for the same reason as in the mail step.
    service.route("POST", path, Access::open, [flow](ServiceRequest& request) {
        Verification verification;
        // The verification is filled only when the status is 200; on a failure it is still empty
        // and the error goes back as it is.
        if (auto failed = checkCode(request, flow, verification); failed.status != 200)
            return failed;
        // The account is looked up again by the stored address, as it may have been deleted since
        // the flow began. In that case, or when no password was stored, nothing is changed and the
        // answer is still 200.
        if (ServiceUser* user = request.content.findUser(verification.email); user != nullptr && verification.newPassword)
            user->password = *verification.newPassword;
        return ServiceAnswer::empty(200);
    });
}

}  // namespace

// The flows with several steps share one pattern: a first step stores a Verification in the
// content and answers its vid, and a later step hands in vid and code, which checkCode tests and
// uses up before the account is changed. What the player asked for, such as a new password or
// address, waits in the Verification until then.
void addSecurityRoutes(TestWebService& service)
{
    service.route("POST", "/security/signin", Access::open, [](ServiceRequest& request) {
        const Json body = request.body();
        const auto email = textField(body, "email");
        const auto password = textField(body, "password");
        if (!email || !password)
            return ServiceAnswer::error(400, "form-missing-fields");
        ServiceUser* user = request.content.findUser(*email);
        // The codes of the web service: an address without an account, a password that is not its own.
        if (user == nullptr)
            return ServiceAnswer::error(400, "email-missing");
        // Checked before the verified flag, so "email-not-verified" is told only to a caller who
        // knows the password.
        if (user->password != *password)
            return ServiceAnswer::error(400, "password-invalid");
        if (!user->verified)
            return ServiceAnswer::error(400, "email-not-verified");
        return ServiceAnswer::json(request.content.issueTokens(*email));
    });

    service.route("POST", "/security/register", Access::open, [](ServiceRequest& request) {
        const Json body = request.body();
        const auto email = textField(body, "email");
        const auto password = textField(body, "password");
        const auto name = textField(body, "name");
        if (!email || !password || !name)
            return ServiceAnswer::error(400, "form-missing-fields");
        // The checks run from the form of the input to the stored accounts, and the first failure
        // decides the code: a bad address with a short password gives "email-invalid".
        if (!looksLikeEmail(*email))
            return ServiceAnswer::error(400, "email-invalid");
        if (password->size() < shortestPassword)
            return ServiceAnswer::error(400, "password-short");
        if (request.content.findUser(*email) != nullptr)
            return ServiceAnswer::error(409, "email-exists");
        ServiceUser user;
        user.email = *email;
        user.password = *password;
        user.name = *name;
        // The part before the '@' becomes the first username. looksLikeEmail has already made sure
        // that there is an '@' with at least one character before it.
        user.username = email->substr(0, email->find('@'));
        // With this switch off, a new account cannot sign in until it has passed the verify-email
        // steps.
        user.verified = request.content.registrationsVerified;
        // These lists decide what the new account sees: GET /drumkits goes through the kit ids,
        // and the song file routes answer only for the course ids.
        user.drumKitIds = {content_ids::standardKit, content_ids::jazzKit};
        user.courseIds = {1, 2, 6};
        request.content.users.push_back(user);
        // No tokens are sent, so registering does not sign the player in.
        return ServiceAnswer::json(Json{{"email", user.email}, {"verified", user.verified}});
    });

    addMailStep(service, "/security/verify-email-step1", "verify-email");
    service.route("POST", "/security/verify-email-step2", Access::open, [](ServiceRequest& request) {
        Verification verification;
        if (auto failed = checkCode(request, "verify-email", verification); failed.status != 200)
            return failed;
        // The account can be gone by now, for example through the deletion flow, so the lookup is
        // tested although the code was right.
        ServiceUser* user = request.content.findUser(verification.email);
        if (user == nullptr)
            return ServiceAnswer::error(400, "id-invalid");
        user->verified = true;
        // A verified address signs the player in as well: the answer holds tokens, as that of
        // /security/signin does.
        return ServiceAnswer::json(request.content.issueTokens(user->email));
    });

    addMailStep(service, "/security/reset-password-step1", "reset-password");
    service.route("POST", "/security/reset-password-step2", Access::open, [](ServiceRequest& request) {
        const Json body = request.body();
        const auto vid = textField(body, "vid");
        const auto password = textField(body, "password");
        if (!vid || !password)
            return ServiceAnswer::error(400, "form-missing-fields");
        const auto verification = request.content.verifications.find(*vid);
        // This step knows only the vid. The code is not asked for until step three, so the
        // verification must stay in the map here and checkCode cannot be used.
        if (verification == request.content.verifications.end() || verification->second.flow != "reset-password")
            return ServiceAnswer::error(400, "id-invalid");
        if (password->size() < shortestPassword)
            return ServiceAnswer::error(400, "password-short");
        // The password waits in the verification, and the account keeps its old one until step
        // three has checked the code. Sending this step again replaces the waiting password.
        verification->second.newPassword = *password;
        return ServiceAnswer::empty(200);
    });
    // Takes over the password stored by step two and uses up the verification.
    addPasswordCodeStep(service, "/security/reset-password-step3", "reset-password");

    // Deletion: the signed-in account asks for a code (a body, if any, is not needed).
    service.route("POST", "/security/delete-account-step1", Access::authenticated, [](ServiceRequest& request) {
        // The address comes from the signed-in account and not from the body, so a caller can ask
        // only for the deletion of their own account.
        return vidAnswer(request.content.startVerification(Verification{"delete-account", request.user->email, {}}));
    });
    service.route("POST", "/security/delete-account-step2", Access::open, [](ServiceRequest& request) {
        Verification verification;
        if (auto failed = checkCode(request, "delete-account", verification); failed.status != 200)
            return failed;
        // Tokens and account are both removed by the address kept in the verification, so no
        // sign-in is left behind for an account that no longer exists.
        request.content.revokeTokens(verification.email);
        std::erase_if(request.content.users, [&](const ServiceUser& user) { return user.email == verification.email; });
        return ServiceAnswer::empty(200);
    });

    // A change of e-mail accepts {"newEmail"} and the generic mail step's {"email"}.
    service.route("POST", "/security/change-email-step1", Access::authenticated, [](ServiceRequest& request) {
        const Json body = request.body();
        auto newEmail = textField(body, "newEmail");
        // "newEmail" wins when both keys are sent; "email" is read only when the first is absent
        // or not a string.
        if (!newEmail)
            newEmail = textField(body, "email");
        // A missing address and an empty one get the same code here, not the "form-missing-fields"
        // of the other routes.
        if (!newEmail || newEmail->empty())
            return ServiceAnswer::error(400, "email-empty");
        if (!looksLikeEmail(*newEmail))
            return ServiceAnswer::error(400, "email-invalid");
        // Must come before the search for other accounts, which would find the player's own
        // account and answer "email-exists" instead.
        if (*newEmail == request.user->email)
            return ServiceAnswer::error(400, "same-email");
        if (request.content.findUser(*newEmail) != nullptr)
            return ServiceAnswer::error(409, "email-exists");
        // The verification is kept under the present address, by which step two finds the account;
        // the new address travels beside it and takes effect only there.
        return vidAnswer(request.content.startVerification(Verification{"change-email", request.user->email, {}, *newEmail}));
    });
    service.route("POST", "/security/change-email-step2", Access::open, [](ServiceRequest& request) {
        Verification verification;
        if (auto failed = checkCode(request, "change-email", verification); failed.status != 200)
            return failed;
        // As in the password steps, an account that has gone in the meantime is passed over and
        // the answer stays 200.
        if (ServiceUser* user = request.content.findUser(verification.email); user != nullptr && verification.newEmail) {
            // Tokens carry the address they were issued for, so they are moved to the new one and
            // the player stays signed in. Both loops compare with user->email and must therefore
            // run before it is overwritten; afterwards they would match none of the old tokens.
            for (auto& [token, issued] : request.content.accessTokens)
                if (issued.email == user->email)
                    issued.email = *verification.newEmail;
            for (auto& [token, issued] : request.content.refreshTokens)
                if (issued.email == user->email)
                    issued.email = *verification.newEmail;
            user->email = *verification.newEmail;
        }
        return ServiceAnswer::empty(200);
    });

    service.route("POST", "/security/change-password-step1", Access::authenticated, [](ServiceRequest& request) {
        const Json body = request.body();
        const auto oldPassword = textField(body, "oldPassword");
        const auto newPassword = textField(body, "newPassword");
        if (!oldPassword || !newPassword)
            return ServiceAnswer::error(400, "form-missing-fields");
        // The old password is asked for although the caller is signed in, and it is checked before
        // the length of the new one.
        if (*oldPassword != request.user->password)
            return ServiceAnswer::error(400, "password-invalid");
        if (newPassword->size() < shortestPassword)
            return ServiceAnswer::error(400, "password-short");
        // The fourth value is the new address, which this flow leaves unset; the fifth is the
        // password that step two will put in place.
        return vidAnswer(request.content.startVerification(
            Verification{"change-password", request.user->email, {}, std::nullopt, *newPassword}));
    });
    addPasswordCodeStep(service, "/security/change-password-step2", "change-password");

    // Works for a verification of any flow, as it looks only at the vid.
    service.route("POST", "/security/resend-verification", Access::open, [](ServiceRequest& request) {
        const auto vid = textField(request.body(), "vid");
        if (!vid)
            return ServiceAnswer::error(400, "form-missing-fields");
        const auto verification = request.content.verifications.find(*vid);
        if (verification == request.content.verifications.end())
            return ServiceAnswer::error(400, "id-invalid");
        // The new code replaces the old one, which stops working at once. The vid and all that was
        // stored with it stay, so the app goes on with the step it was at.
        verification->second.code = request.content.randomCode();
        // The hook is optional and is called only when it is set. It gets the account's present
        // address, also in a change of e-mail.
        if (request.content.onCodeMailed)
            request.content.onCodeMailed(verification->second.email, verification->second.code);
        return ServiceAnswer::empty(200);
    });

    service.route("POST", "/security/signout", Access::authenticated, [](ServiceRequest& request) {
        // As a real service does: the sign-in ends, so its refresh token cannot bring it back.
        request.content.endSignIn(request.accessToken);
        return ServiceAnswer::empty(200);
    });

    // Open, because the app calls this when its access token may have expired; the refresh token
    // alone identifies the account.
    service.route("POST", "/security/get-access-token", Access::open, [](ServiceRequest& request) {
        const auto refreshToken = textField(request.body(), "refreshToken");
        if (!refreshToken)
            return ServiceAnswer::error(400, "form-missing-fields");
        const auto issued = request.content.refreshTokens.find(*refreshToken);
        if (issued == request.content.refreshTokens.end())
            return ServiceAnswer::error(403, "not-logged-in");
        // A token that expires at this very moment already counts as expired. It is left in the
        // map, so a later try gets "token-expired" again and not "not-logged-in".
        if (issued->second.expires <= std::chrono::system_clock::now())
            return ServiceAnswer::error(403, "token-expired");
        // issueTokens makes a full pair as for a new sign-in, of which only the access token is
        // wanted; the lines below take the rest back.
        const Json tokens = request.content.issueTokens(issued->second.email);
        // Only the new access token goes back; the refresh token stays the one the app holds,
        // and the new access token belongs to its sign-in.
        request.content.refreshTokens.erase(tokens["refreshToken"].get<std::string>());
        request.content.accessTokens[tokens["accessToken"].get<std::string>()].refreshToken = *refreshToken;
        return ServiceAnswer::json(
            Json{{"accessToken", tokens["accessToken"]}, {"accessTokenExpiration", tokens["accessTokenExpiration"]}});
    });
}

}  // namespace kelvanto::testing
