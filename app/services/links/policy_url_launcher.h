#pragma once
// The privacy notice and the terms of use on the web site. Each logs its event, with where the
// link was tapped, before the page opens.

#include "runtime/Task.h"
#include "services/analytics/analytics_types.h"

namespace kelvanto {

class PolicyUrlLauncher {
public:
    static constexpr const char* privacyNoticePath = "/pages/privacy-notice";
    static constexpr const char* termsOfUsePath = "/pages/terms-and-conditions";

    static runtime::Task<void> openPrivacyPolicy(PolicyLocation location);
    static runtime::Task<void> openTermsOfUse(PolicyLocation location);
};

}  // namespace kelvanto
