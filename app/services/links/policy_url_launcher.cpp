/*
 * Logs which policy link was tapped and where, then opens its page below the web site address.
 */
#include "services/links/policy_url_launcher.h"

#include "services/analytics/analytics_controller.h"
#include "services/links/link_settings.h"
#include "services/links/open_link.h"

namespace kelvanto {

runtime::Task<void> PolicyUrlLauncher::openPrivacyPolicy(PolicyLocation location)
{
    // This is a plain function, not a coroutine: the event is logged during the call itself.
    analytics::AnalyticsController::instance().privacyPolicyTapped(location);
    return openLink(linkSettings().websitePage(privacyNoticePath));
}

runtime::Task<void> PolicyUrlLauncher::openTermsOfUse(PolicyLocation location)
{
    analytics::AnalyticsController::instance().termsOfUseTapped(location);
    return openLink(linkSettings().websitePage(termsOfUsePath));
}

}  // namespace kelvanto
