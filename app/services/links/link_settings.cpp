#include "services/links/link_settings.h"

#include "runtime/Settings.h"
#include "utils/platform/url_opener.h"

#include <juce_core/juce_core.h>

#include <regex>

namespace kelvanto {
namespace {

std::string setting(const char* environmentVariable, const char* settingsKey, const char* builtIn,
                    bool (*isAcceptable)(const std::string&))
{
    const auto configured = runtime::configuredSetting(environmentVariable, settingsKey);
    if (!configured)
        return builtIn;
    if (isAcceptable(*configured))
        return *configured;
    juce::Logger::writeToLog(juce::String("the setting ") + settingsKey + " is refused (\"" + juce::String(*configured)
                             + "\"); using " + builtIn);
    return builtIn;
}

}  // namespace

bool isPlainHostName(const std::string& host)
{
    static const std::regex pattern(R"(^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*(:[0-9]{1,5})?$)");
    return host.size() <= 253 && std::regex_match(host, pattern);
}

bool isPlainEmailAddress(const std::string& address)
{
    static const std::regex pattern(R"(^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$)");
    return address.size() <= 254 && std::regex_match(address, pattern);
}

LinkSettings LinkSettings::fromSettings()
{
    return LinkSettings{
        setting("KELVANTO_ACCOUNT_SITE_HOST", "accountSiteHost", defaultAccountSiteHost, isPlainHostName),
        setting("KELVANTO_SUPPORT_ADDRESS", "supportAddress", defaultSupportAddress, isPlainEmailAddress),
    };
}

std::string LinkSettings::websitePage(const std::string& path) { return webSitePage(path).toString(false).toStdString(); }
std::string LinkSettings::accountSitePage(const std::string& path) const { return "https://" + accountSiteHost + path; }

const LinkSettings& linkSettings()
{
    static const LinkSettings settings = LinkSettings::fromSettings();
    return settings;
}

}  // namespace kelvanto
