/*
 * Resolves where links lead: a configured value is used when it passes its check, otherwise the
 * built-in one. The account host and support address are read together on the first linkSettings()
 * call and kept for the process, while the web site address is looked up again for each page. The
 * account host is a bare name that gets its scheme here; the web site setting carries its own.
 */
#include "services/links/link_settings.h"
#include "runtime/Log.h"

#include "runtime/Settings.h"

#include <juce_core/juce_core.h>

#include <regex>

namespace kelvanto {
namespace {

// An unset value falls back silently; only a value that is present but fails isAcceptable is
// logged, with refusal as the reason.
std::string setting(const char* environmentVariable, const char* settingsKey, const char* builtIn,
                    bool (*isAcceptable)(const std::string&), const char* refusal)
{
    const auto configured = runtime::configuredSetting(environmentVariable, settingsKey);
    if (!configured)
        return builtIn;
    if (isAcceptable(*configured))
        return *configured;
    runtime::logRefusedSetting(environmentVariable, settingsKey, refusal, builtIn);
    return builtIn;
}

bool isWebAddress(const std::string& address)
{
    const juce::String text(address);
    return (text.startsWithIgnoreCase("https://") || text.startsWithIgnoreCase("http://")) &&
        !text.containsAnyOf(" \t\r\n\"<>\\^`{|}");
}

}  // namespace

bool isPlainHostName(const std::string& host)
{
    static const std::regex pattern(
        R"(^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*(:[0-9]{1,5})?$)");
    // The size is tested first, so overlong text never reaches the regex. The port counts towards
    // the 253 characters. "a.b:80" passes, while "-a.b", "a..b" and "a.b/c" do not.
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
        setting("KELVANTO_ACCOUNT_SITE_HOST", "accountSiteHost", defaultAccountSiteHost, isPlainHostName,
                "it is not a plain host name (letters, digits, dots and hyphens, with an optional port)"),
        setting("KELVANTO_SUPPORT_ADDRESS", "supportAddress", defaultSupportAddress, isPlainEmailAddress,
                "it is not a plain e-mail address"),
    };
}

std::string LinkSettings::websitePage(const std::string& path)
{
    // Read at each use: the dialogs and screens that open these pages may come before or after a
    // test changes the setting.
    const juce::String site = setting(webSiteUrlEnvironmentVariable, webSiteUrlSettingsKey, defaultWebSiteUrl, isWebAddress,
                                      "it is not an http or https address without spaces or quotes");
    // Trailing slashes are dropped so that a path with a leading slash joins with exactly one:
    // "site//" and "/pages/x" give "site/pages/x".
    return site.trimCharactersAtEnd("/").toStdString() + path;
}
std::string LinkSettings::accountSitePage(const std::string& path) const
{
    return "https://" + accountSiteHost + path;
}

const LinkSettings& linkSettings()
{
    static const LinkSettings settings = LinkSettings::fromSettings();
    return settings;
}

}  // namespace kelvanto
