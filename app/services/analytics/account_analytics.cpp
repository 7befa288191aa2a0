// Analytics of the account screens, the profile and the kit settings.
#include "services/analytics/analytics_controller.h"

namespace kelvanto::analytics {

// The location tells apart the same tap made on different screens. Event names and parameter keys
// are plain literals, so the compiler won't notice if one is changed and no longer matches what
// reads the events.
void AnalyticsController::logInTapped(SignUpLocation location)
{
    log("log_in_tapped", {{"location", qualifiedName(location)}});
}

void AnalyticsController::createAccountTapped(SignUpLocation location)
{
    log("create_account_tapped", {{"location", qualifiedName(location)}});
}

void AnalyticsController::skipLogInTapped()
{
    // Takes no argument because the location is fixed to onboarding; it is still sent, so the
    // event has the same shape as the other log-in taps.
    log("skip_log_in_tapped", {{"location", qualifiedName(SignUpLocation::onboarding)}});
}

void AnalyticsController::loggedIn()
{
    log("logged_in");
}
void AnalyticsController::accountCreated()
{
    log("account_created");
}
void AnalyticsController::emailVerified(VerifyAccountType type)
{
    log("email_verified", {{"type", qualifiedName(type)}});
}
void AnalyticsController::resendCodeRequested()
{
    log("resend_code_requested");
}
void AnalyticsController::forgotPasswordTapped()
{
    log("forgot_password_tapped");
}

void AnalyticsController::termsOfUseTapped(PolicyLocation location)
{
    log("terms_of_use_tapped", {{"location", qualifiedName(location)}});
}

void AnalyticsController::privacyPolicyTapped(PolicyLocation location)
{
    log("privacy_policy_tapped", {{"location", qualifiedName(location)}});
}

void AnalyticsController::nameChanged()
{
    log("name_changed");
}
void AnalyticsController::usernameChanged()
{
    log("username_changed");
}
void AnalyticsController::changeEmailTapped()
{
    log("change_email_tapped");
}
void AnalyticsController::changePasswordTapped()
{
    log("change_password_tapped");
}

void AnalyticsController::profilePictureChanged(ImageSource source)
{
    log("profile_picture_changed", {{"source", qualifiedName(source)}});
}

void AnalyticsController::deletedProfilePicture()
{
    log("deleted_profile_picture");
}
void AnalyticsController::deleteAccountTapped()
{
    log("delete_account_tapped");
}
void AnalyticsController::logOutTapped()
{
    log("log_out_tapped");
}

void AnalyticsController::drumPresetChanged(const std::string& previousKit, const std::optional<std::string>& newKit)
{
    // No new kit is reported as "Standard": going from "Jazz" to none gives to = "Standard" and
    // from = "Jazz". An empty string counts as a name and is sent unchanged.
    log("drum_preset_changed", {{"to", newKit.value_or("Standard")}, {"from", previousKit}});
}

void AnalyticsController::handednessChanged(bool applyToAll, bool leftHanded)
{
    // The explicit std::string picks the text alternative of the parameter value; a bare character
    // pointer could also convert to bool. The apply_to_all flag stays a real boolean.
    log("handedness_changed", {{"to", std::string(leftHanded ? "left" : "right")}, {"apply_to_all", applyToAll}});
}

void AnalyticsController::twistGestureChanged(bool applyToAll, const std::string& setting)
{
    // The setting is sent exactly as the caller spells it, so callers must use consistent names
    // for the same gesture.
    log("twist_gesture_changed", {{"gesture", setting}, {"apply_to_all", applyToAll}});
}

}  // namespace kelvanto::analytics
