/*
 * Maps a form validation state to the English text shown to the user. validatorString passes the
 * state found by validator through here, so the texts have to agree with the rules checked there.
 * States without their own text leave the switch and get defaultMessage.
 */
#include "models/validation/form_validation_message.h"

namespace kelvanto::FormValidationStateExtension {

juce::String userMessage(FormValidationState state)
{
    using S = FormValidationState;
    // There is no default label, so a compiler that checks enum switches can warn when a new state
    // has no case here.
    switch (state) {
    case S::formMissingFields:
        return "Please fill in all fields.";
    case S::emailMissing:
        return "Can't find an account with this email address.";
    case S::emailEmpty:
        return "Email can't be empty.";
    case S::passwordInvalid:
        return "Incorrect password. Please try again.";
    case S::emailInvalid:
        return "Email address needs to be in the right format.";
    case S::wrongEmail:
        return "Email address does not exist";
    case S::sameEmail:
        return "This email address is the same as your current email address.";
    case S::emailNotVerified:
        return "Email address has not been verified. Please click here to continue";
    case S::wrongPassword:
        return "Password does not match.";
    // The limit is repeated by hand from maximumUsernameLength, so change both together. The
    // validator trims the text and counts UTF-16 units: 20 pass, 21 give this state.
    case S::usernameTooLong:
        return "Username can't be longer than 20 characters.";
    // Goes with maximumNameLength, counted the same way; a character above U+FFFF takes two of the
    // 50.
    case S::nameTooLong:
        return "Name can't be longer than 50 characters.";
    case S::nameInvalid:
        return "Name can't contain special characters.";
    case S::nameMissing:
        return "Name can't be empty.";
    case S::usernameEmpty:
        return "Username can't be empty.";
    case S::usernameInvalid:
        return "Username can only contain alphanumeric characters and underscores.";
    case S::idInvalid:
        return "Something went wrong. Please try again and, if the error is not fixed, contact our customer support.";
    case S::ratingMissing:
        return "Please give your feedback a rating.";
    // Goes with minimumPasswordLength: after trimming, 7 units give this state and 8 do not.
    case S::passwordShort:
        return "Password needs to be 8 characters or more.";
    case S::usernameExists:
        return "That username is already taken.";
    case S::codeInvalid:
        return "Wrong verification code.";
    // A separate state from codeInvalid that happens to share its text, so a change of wording
    // concerns both cases.
    case S::invalidCode:
        return "Wrong verification code.";
    case S::expiredCode:
        return "Verification code has expired. Click Resend Code to receive a new code.";
    case S::missingDevice:
        return "Please select your operating system and device.";
    case S::inputNone:
        return "You must submit at least one operating system and one device";
    case S::emailExists:
        return "This email account already exists. Please try to log in.";
    case S::acceptTermsMissing:
        return "Please accept our Terms of Use and Privacy Policy.";
    case S::passwordsDoNotMatch:
        return "Passwords don't match.";
    // Not a failure: this state reports that a code was sent, so receiving a message does not by
    // itself mean that something went wrong.
    case S::codeResent:
        return "Verification code sent. Please check your email.";
    case S::passwordContainsUsername:
        return "Password can't contain your username.";
    case S::networkIssue:
        return "Can't reach the server, please try again later.";
    // These states are listed by name to show that the general message is intended for them.
    case S::issuerInvalid:
    case S::audienceInvalid:
    case S::tokenExpired:
    case S::codeHashInvalid:
    case S::notLoggedIn:
    case S::invalidCredentials:
    case S::invalidDevice:
    case S::invalidDeviceModel:
    case S::invalidFeedback:
    case S::invalidAppVersion:
        break;
    }
    // Also reached by a value that matches no enumerator, so the function returns a text for any
    // input.
    return defaultMessage;
}

}  // namespace kelvanto::FormValidationStateExtension
