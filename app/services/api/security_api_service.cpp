/*
 * Carries out the account steps against the web service and brings the local state in line with
 * the answers. Requests go through two helpers, one for the plain client and one for the
 * authenticated client, which also turn failures into the form callers expect. Steps confirmed by
 * mail come in two halves: the first returns a verification id, and verifyCode() later finishes
 * the flow. Local data is changed only after the service has answered, so a refused request leaves
 * it alone.
 */
#include "services/api/security_api_service.h"

#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "services/api/handle_api_error.h"
#include "services/api/tokens.h"
#include "services/api/user_api_service.h"
#include "services/database/database_handler.h"
#include "services/database/local_store.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"

#include <algorithm>
#include <cctype>

namespace kelvanto {

namespace {

constexpr const char* signInPath = "/security/signin";
constexpr const char* registerPath = "/security/register";
constexpr const char* resendPath = "/security/resend-verification";
constexpr const char* resetPasswordPath = "/security/reset-password-step2";
constexpr const char* signOutPath = "/security/signout";

runtime::Task<Json> postPlain(std::string path, std::optional<Json> body)
{
    co_return (co_await withApiErrors(ApiClient::instance().client().post(std::move(path), std::move(body)))).data;
}

runtime::Task<Json> postAuthenticated(std::string path, std::optional<Json> body)
{
    co_return (co_await withApiErrors(ApiClient::instance().authClient().post(std::move(path), std::move(body)))).data;
}

// Checks the shape first, so an answer such as a list or null fails with a clear message before
// the field is read.
std::string verificationId(const Json& body)
{
    if (!body.is_object())
        throw ResponseFormatError("VerifyAccountResponse: the answer is not a JSON object");
    return JsonFields(body, "VerifyAccountResponse").text("vid");
}

// "012345" passes, while "12345" and "12 456" do not. The character is taken as unsigned because
// isdigit is undefined for negative values.
bool isSixDigits(const std::string& code)
{
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The tracking holder is optional; without one nothing happens.
void startFreePlay(const AccountHolders& holders)
{
    if (holders.tracking != nullptr)
        holders.tracking->startFreePlayTracking();
}

// Signs in with a token set the web service just gave: stores it, empties the account's tables,
// downloads the account and loads its kit into the host. When a step fails, what this wrote is
// undone (the preferences stay) and the step's failure passes on.
runtime::Task<void> completeSignIn(AccountHolders holders, const Json& tokenBody)
{
    // A body that is not a token set fails before anything is stored.
    const Tokens tokens = Tokens::fromJson(tokenBody);
    // Carries the failure out of the catch block, because C++ does not allow co_await inside a
    // handler and the clean-up has to wait.
    std::exception_ptr failure;
    try {
        // The tokens are stored before the account is fetched, and the tables are emptied before
        // the download, so no rows of an earlier account mix with the new ones.
        co_await storeTokens(ApiClient::instance().baseUrl(), tokens);
        co_await ApiClient::instance().getTokenHeaders();
        co_await DatabaseHandler::deleteTables(local_store::database());
        co_await UserApiService::fetchAllData(holders.user, holders.drumKit, holders.notes, holders.courses);
        co_await UserDatabaseService::loadSelectedDrumKitIntoHost();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await UserDatabaseService::clearUserState(holders.user, holders.drumKit, true);
    // Reached only after a failed step; the successful path has returned above.
    std::rethrow_exception(failure);
}

// The account is gone on the service: its changes that were still waiting go with it.
runtime::Task<void> endDeletedAccount(const AccountHolders& holders)
{
    // The account is looked up before the user state is cleared, and without a signed-in account
    // there are no waiting changes to drop.
    if (const auto account = SyncDatabaseService::signedInAccount())
        SyncDatabaseService::forgetAccount(*account);
    co_await UserDatabaseService::clearUserState(holders.user, holders.drumKit);
}

}  // namespace

runtime::Task<void> SecurityApiService::loginUser(AccountHolders holders, LoginRequest request)
{
    const Json tokens = co_await postPlain(signInPath, request.toJson());
    // A failure here throws, so the login is neither reported to analytics nor followed by free
    // play tracking.
    co_await completeSignIn(holders, tokens);
    analytics::AnalyticsController::instance().loggedIn();
    startFreePlay(holders);
}

// Returns nothing when the new account is already verified, otherwise the verification id of the
// mail step. The holders are references used after the first await, so they must outlive the task.
runtime::Task<std::optional<std::string>> SecurityApiService::registerUser(UserHolder& user, DrumKitHolder& drumKit,
                                                                           PresetNameHolder* notes, RegisterRequest request)
{
    const Json answer = co_await postPlain(registerPath, request.toJson());
    const bool verified = co_await UserDatabaseService::insertUser(answer, request.name, request.email);
    (void)UserDatabaseService::updateUserModel(user, &drumKit, notes);
    if (verified)
        co_return std::nullopt;
    // Built before the await: g++ 12 can destroy a braced temporary inside co_await twice.
    const VerifyAccountRequest mailStep{request.email};
    co_return co_await verifyEmailAccount(mailStep, VerifyAccountType::verifyEmail);
}

runtime::Task<std::string> SecurityApiService::verifyEmailAccount(VerifyAccountRequest request, VerifyAccountType flow)
{
    const std::string path(verifyEmailUrl(flow));
    const Json body = request.toJson();
    Json answer;
    // Only protected flows go through the authenticated client; the others use the plain one.
    if (isProtected(flow))
        answer = co_await postAuthenticated(path, body);
    else
        answer = co_await postPlain(path, body);
    co_return verificationId(answer);
}

runtime::Task<void> SecurityApiService::resendCode(ResendCodeRequest request)
{
    co_await postPlain(resendPath, request.toJson());
}

runtime::Task<void> SecurityApiService::verifyCode(AccountHolders holders, VerifyCodeRequest request, VerifyAccountType flow)
{
    // A malformed code is refused here with the same kind of error a failed request gives, and no
    // request is sent.
    if (!isSixDigits(request.code))
        throw ErrorResponse(codeInvalidMessage);
    // The flow chooses the address and what follows: verifying the mail address yields a token set
    // and signs in, deleting the account clears it here, and other flows need no further change to
    // the account data.
    const Json answer = co_await postPlain(std::string(verifyCodeUrl(flow)), request.toJson());
    if (flow == VerifyAccountType::verifyEmail)
        co_await completeSignIn(holders, answer);
    else if (flow == VerifyAccountType::deleteAccount)
        co_await endDeletedAccount(holders);
    startFreePlay(holders);
}

runtime::Task<void> SecurityApiService::forgotPassword(ForgotPasswordRequest request)
{
    co_await postPlain(resetPasswordPath, request.toJson());
}

runtime::Task<std::string> SecurityApiService::verifyChangeEmail(ChangeEmailRequest request)
{
    co_return verificationId(
        co_await postAuthenticated(std::string(verifyEmailUrl(VerifyAccountType::changeEmail)), request.toJson()));
}

runtime::Task<std::string> SecurityApiService::verifyChangePassword(ChangePasswordRequest request)
{
    co_return verificationId(
        co_await postAuthenticated(std::string(verifyEmailUrl(VerifyAccountType::changePassword)), request.toJson()));
}

runtime::Task<std::string> SecurityApiService::deleteAccount()
{
    // The request has no body. The account is not removed locally yet; that happens in
    // verifyCode() once the code is accepted.
    co_return verificationId(
        co_await postAuthenticated(std::string(verifyEmailUrl(VerifyAccountType::deleteAccount)), std::nullopt));
}

runtime::Task<void> SecurityApiService::logoutUser(UserHolder& user, DrumKitHolder& drumKit)
{
    RequestOptions request;
    request.method = "POST";
    request.path = signOutPath;
    // Marks the request as one whose caller ends the sign-in itself, as the last step below does.
    request.callerEndsSignIn = true;
    try {
        co_await withApiErrors(ApiClient::instance().authClient().send(std::move(request)));
    } catch (const ErrorResponse& refusal) {
        // The service has ended this sign-in already: signing out here completes it.
        if (errorResponseState(refusal) != FormValidationState::notLoggedIn)
            throw;
    }
    // Reached when the service accepted the sign-out or no longer knew the sign-in. Any other
    // failure has been thrown on, which leaves the local user state as it was.
    co_await UserDatabaseService::clearUserState(user, drumKit);
}

}  // namespace kelvanto
