#pragma once
// The web paths of the account flows confirmed with a six-digit code sent by e-mail: each has a
// step that mails the code and a step that checks it; the protected ones belong to a signed-in
// account.

#include "services/analytics/analytics_types.h"

#include <string_view>

namespace kelvanto {

// The path of the flow's step that mails a code.
constexpr std::string_view verifyEmailUrl(VerifyAccountType flow)
{
    switch (flow) {
    case VerifyAccountType::verifyEmail:
        return "/security/verify-email-step1";
    case VerifyAccountType::forgotPassword:
        return "/security/reset-password-step1";
    case VerifyAccountType::deleteAccount:
        return "/security/delete-account-step1";
    case VerifyAccountType::changeEmail:
        return "/security/change-email-step1";
    case VerifyAccountType::changePassword:
        return "/security/change-password-step1";
    }
    return {};
}

// The path of the flow's step that checks the code.
constexpr std::string_view verifyCodeUrl(VerifyAccountType flow)
{
    switch (flow) {
    case VerifyAccountType::verifyEmail:
        return "/security/verify-email-step2";
    case VerifyAccountType::forgotPassword:
        return "/security/reset-password-step3";
    case VerifyAccountType::deleteAccount:
        return "/security/delete-account-step2";
    case VerifyAccountType::changeEmail:
        return "/security/change-email-step2";
    case VerifyAccountType::changePassword:
        return "/security/change-password-step2";
    }
    return {};
}

// Whether the flow belongs to a signed-in account (its mail step goes out with the access token).
constexpr bool isProtected(VerifyAccountType flow)
{
    return flow == VerifyAccountType::deleteAccount || flow == VerifyAccountType::changeEmail ||
        flow == VerifyAccountType::changePassword;
}

}  // namespace kelvanto
