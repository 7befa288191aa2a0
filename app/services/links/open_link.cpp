/*
 * Sends a link to the platform's opener and turns both a refusal and an exception into one report.
 */
#include "services/links/open_link.h"

#include "services/platform/url_launcher.h"

#include <juce_core/juce_core.h>

namespace kelvanto {
namespace {

LinkNotOpenedReporter& reporter()
{
    static LinkNotOpenedReporter installed;
    return installed;
}

}  // namespace

void setLinkNotOpenedReporter(LinkNotOpenedReporter newReporter)
{
    reporter() = std::move(newReporter);
}

// Takes the url by value because it is used again after the co_await, when a caller's string may
// be gone.
runtime::Task<void> openLink(std::string url)
{
    bool opened = false;
    try {
        opened = co_await platform::urlLauncher().launch(url);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the link could not be opened: ") + error.what());
    }
    if (!opened)
        reportLinkNotOpened(url);
}

void reportLinkNotOpened(const std::string& url)
{
    juce::Logger::writeToLog("no program opened the link " + juce::String(url));
    // Calls a copy, so a reporter that installs another one while running does not destroy itself.
    if (auto report = reporter())
        report(url);
}

}  // namespace kelvanto
