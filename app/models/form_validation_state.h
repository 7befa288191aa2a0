#pragma once
// The results of checking an account form, shown as the form's banner. Most come from the web
// service's error messages (see errorResponseState); emailInvalid, usernameEmpty, codeResent and
// passwordContainsUsername are set only by the screens, the last where the signed-in player's
// username is known (a change of password; the web service has no message for it).

namespace kelvanto {

enum class FormValidationState {
    formMissingFields,
    emailMissing,
    passwordInvalid,
    wrongEmail,
    emailEmpty,
    sameEmail,
    emailNotVerified,
    wrongPassword,
    usernameTooLong,
    nameTooLong,
    nameInvalid,
    usernameInvalid,
    nameMissing,
    idInvalid,
    ratingMissing,
    passwordShort,
    usernameExists,
    codeInvalid,
    invalidCode,
    expiredCode,
    missingDevice,
    inputNone,
    emailExists,
    acceptTermsMissing,
    passwordsDoNotMatch,
    issuerInvalid,
    audienceInvalid,
    tokenExpired,
    codeHashInvalid,
    notLoggedIn,
    invalidCredentials,
    invalidDevice,
    invalidDeviceModel,
    invalidFeedback,
    invalidAppVersion,
    networkIssue,
    emailInvalid,
    usernameEmpty,
    codeResent,
    passwordContainsUsername,
};

}  // namespace kelvanto
