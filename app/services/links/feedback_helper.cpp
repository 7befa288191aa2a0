/*
 * Opens the account site's login page and a prefilled support mail, both through openLink, so a
 * link that fails to open ends at the same reporter.
 */
#include "services/links/feedback_helper.h"

#include "services/analytics/analytics_controller.h"
#include "services/api/uri_component.h"
#include "services/links/link_settings.h"
#include "services/links/open_link.h"
#include "services/platform/url_launcher.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

runtime::Task<void> FeedbackHelper::openWebsite()
{
    analytics::AnalyticsController::instance().feedbackTapped();
    co_await openLink(linkSettings().accountSitePage("/login"));
}

runtime::Task<void> FeedbackHelper::sendEmail()
{
    analytics::AnalyticsController::instance().supportEmailTapped();
    const auto link = mailtoLink(linkSettings().supportAddress, supportSubject, supportBody);
    // Stays false when the query throws, so a failed check takes the same path as having no mail
    // program and the player is still told.
    bool canOpen = false;
    try {
        canOpen = co_await platform::urlLauncher().canLaunch(link);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("could not ask for a mail program: ") + error.what());
    }
    // Without a mail program the player is told to write to the address themselves.
    if (canOpen)
        co_await openLink(link);
    else
        reportLinkNotOpened(link);
}

// Encoding keeps a space, & or ? inside a part from being read as link syntax: the subject
// "Kelvanto Support" goes in as Kelvanto%20Support.
std::string FeedbackHelper::mailtoLink(const std::string& address, const std::string& subject, const std::string& body)
{
    return "mailto:" + encodeUriComponent(address) + "?body=" + encodeUriComponent(body) +
        "&subject=" + encodeUriComponent(subject);
}

}  // namespace kelvanto
