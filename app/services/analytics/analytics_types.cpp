/*
 * Spells out by hand the text that analytics sends for four of the enumerations, one overload per
 * type. The texts don't follow the enumerators by themselves, so a renamed or added enumerator
 * needs its line here too. None of the switches has a default case, which lets a compiler warn
 * about an enumerator without a text.
 */
#include "services/analytics/analytics_types.h"

namespace kelvanto {

std::string qualifiedName(SignUpLocation location)
{
    switch (location) {
    case SignUpLocation::onboarding:
        return "SignUpLocation.onboarding";
    case SignUpLocation::account:
        return "SignUpLocation.account";
    case SignUpLocation::courses:
        return "SignUpLocation.courses";
    case SignUpLocation::customizeDrumKit:
        return "SignUpLocation.customizeDrumKit";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number; without it
    // the function would end without returning a string.
    return "SignUpLocation.unknown";
}

std::string qualifiedName(PolicyLocation location)
{
    switch (location) {
    case PolicyLocation::info:
        return "PolicyLocation.info";
    case PolicyLocation::signUp:
        return "PolicyLocation.signUp";
    }
    return "PolicyLocation.unknown";
}

std::string qualifiedName(VerifyAccountType type)
{
    switch (type) {
    case VerifyAccountType::verifyEmail:
        return "VerifyAccountType.verifyEmail";
    case VerifyAccountType::forgotPassword:
        return "VerifyAccountType.forgotPassword";
    case VerifyAccountType::deleteAccount:
        return "VerifyAccountType.deleteAccount";
    case VerifyAccountType::changeEmail:
        return "VerifyAccountType.changeEmail";
    case VerifyAccountType::changePassword:
        return "VerifyAccountType.changePassword";
    }
    return "VerifyAccountType.unknown";
}

std::string qualifiedName(ImageSource source)
{
    switch (source) {
    case ImageSource::camera:
        return "ImageSource.camera";
    case ImageSource::gallery:
        return "ImageSource.gallery";
    }
    return "ImageSource.unknown";
}

}  // namespace kelvanto
