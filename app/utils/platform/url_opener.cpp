#include "utils/platform/url_opener.h"

#include "runtime/Settings.h"

namespace kelvanto {
namespace {

class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const juce::URL& url) override
    {
        juce::ChildProcess process;
        return process.start(juce::StringArray{"xdg-open", url.toString(true)}, 0);
    }
};

UrlOpener* installedOpener = nullptr;

bool isWebAddress(const juce::String& address)
{
    return address.startsWithIgnoreCase("https://") || address.startsWithIgnoreCase("http://");
}

}  // namespace

UrlOpener& UrlOpener::current()
{
    static XdgUrlOpener desktop;
    return installedOpener != nullptr ? *installedOpener : desktop;
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener& opener) : previous_(installedOpener)
{
    installedOpener = &opener;
}

ScopedUrlOpener::~ScopedUrlOpener()
{
    installedOpener = previous_;
}

juce::URL webSitePage(const juce::String& path)
{
    juce::String site = defaultWebSiteUrl;
    if (auto configured = runtime::configuredSetting(webSiteUrlEnvironmentVariable, webSiteUrlSettingsKey)) {
        if (isWebAddress(*configured))
            site = juce::String(*configured).trimCharactersAtEnd("/");
        else
            juce::Logger::writeToLog("the web site address " + juce::String(*configured) + " is refused: it must be http or https; using "
                                     + defaultWebSiteUrl);
    }
    return juce::URL(site + path);
}

}  // namespace kelvanto
