#include "utils/platform/url_opener.h"

#include "runtime/Settings.h"

#include <memory>
#include <vector>

namespace kelvanto {
namespace {

class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const juce::URL& url) override
    {
        // Openers that have finished are reaped here, so that none is left behind as a zombie.
        std::erase_if(running_, [](const auto& process) { return !process->isRunning(); });
        auto process = std::make_unique<juce::ChildProcess>();
        if (!process->start(juce::StringArray{"xdg-open", url.toString(true)}, 0))
            return false;
        running_.push_back(std::move(process));
        return true;
    }

private:
    std::vector<std::unique_ptr<juce::ChildProcess>> running_;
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
