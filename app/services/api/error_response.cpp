/*
 * Reads the web service's error bodies and maps their message codes to form states.
 * isForbiddenBecause chains the two steps for a stored exception: it checks the status, converts
 * the body, looks the message up and compares the state.
 */
#include "services/api/error_response.h"

#include "runtime/BoundedJson.h"

#include <utility>

namespace kelvanto {

ErrorResponse errorResponseFromJson(const Json& body)
{
    if (!body.is_object())
        throw ResponseFormatError("ErrorResponse: the error body is not a JSON object");
    const JsonFields fields(body, "ErrorResponse");
    std::string message = fields.text("message");
    // The results of these two reads are dropped on purpose; the calls remain for their checks, so
    // a body with a wrong "status" or "id" is refused even when its message is fine.
    fields.integer("status");
    fields.optionalText("id");
    return ErrorResponse(std::move(message));
}

std::optional<FormValidationState> formValidationStateOf(std::string_view message)
{
    using State = FormValidationState;
    // Sized by its entries: an entry left out leaves no empty message behind.
    static constexpr std::pair<std::string_view, State> table[] = {
        {"form-missing-fields", State::formMissingFields},
        {"email-missing", State::emailMissing},
        {"password-invalid", State::passwordInvalid},
        {"email-invalid", State::wrongEmail},
        {"email-empty", State::emailEmpty},
        {"same-email", State::sameEmail},
        {"email-not-verified", State::emailNotVerified},
        {"wrong-password", State::wrongPassword},
        {"username-too-long", State::usernameTooLong},
        {"name-too-long", State::nameTooLong},
        {"name-invalid", State::nameInvalid},
        {"username-invalid", State::usernameInvalid},
        {"name-missing", State::nameMissing},
        {"id-invalid", State::idInvalid},
        {"rating-missing", State::ratingMissing},
        {"password-short", State::passwordShort},
        {"username-exists", State::usernameExists},
        {"code-invalid", State::codeInvalid},
        {"invalid-code", State::invalidCode},
        {"expired-code", State::expiredCode},
        {"missing-device", State::missingDevice},
        {"input-none", State::inputNone},
        {"email-exists", State::emailExists},
        {"accept-terms-missing", State::acceptTermsMissing},
        {"passwords-do-not-match", State::passwordsDoNotMatch},
        {"issuer-invalid", State::issuerInvalid},
        {"audience-invalid", State::audienceInvalid},
        {"token-expired", State::tokenExpired},
        {"code-hash-invalid", State::codeHashInvalid},
        {"not-logged-in", State::notLoggedIn},
        {"invalid-credentials", State::invalidCredentials},
        {"invalid-device", State::invalidDevice},
        {"invalid-device-model", State::invalidDeviceModel},
        {"invalid-feedback", State::invalidFeedback},
        {"invalid-app-version", State::invalidAppVersion},
        {"network-issue", State::networkIssue},
    };
    // Codes are compared whole and with their case. Near twins are separate entries:
    // "code-invalid" gives codeInvalid while "invalid-code" gives invalidCode, so they must not be
    // merged.
    for (const auto& [text, state] : table)
        if (text == message)
            return state;
    return std::nullopt;
}

bool isForbiddenBecause(const std::exception_ptr& failure, FormValidationState state)
{
    // Rethrowing is the way to inspect the type of an exception held in an exception_ptr; it is
    // caught again at once.
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::HttpClientError& error) {
        // The status is read only once an answer is known to exist. A 401 stops here, before its
        // body is parsed.
        if (!error.hasResponse() || *error.status() != 403)
            return false;
        const Json body = runtime::parseBoundedJson<Json>(error.body());
        try {
            // A message missing from the table gives an empty optional, which equals no state, so
            // the result is false.
            return errorResponseState(errorResponseFromJson(body)) == state;
        } catch (const ResponseFormatError&) {
            return false;
        }
    } catch (...) {
        return false;
    }
}

}  // namespace kelvanto
