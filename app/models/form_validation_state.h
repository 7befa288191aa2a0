#pragma once
// The results of checking an account form, shown as the form's banner. Most come from the web
// service's error messages (see errorResponseState); emailInvalid, usernameEmpty and codeResent
// are set only by the screens. passwordContainsUsername is set by the screens where the username is
// known, and by the web service's "password-contains-username" where it is not (a forgotten password).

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
