#pragma once
// Opens web pages in the desktop's default browser. The address goes to xdg-open as its own
// argument, never through a shell, so nothing in it can run as a command. Tests install a
// recording opener with ScopedUrlOpener.

#include <juce_core/juce_core.h>

namespace kelvanto {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the opener could not be started; nothing is reported to the player.
    virtual bool open(const juce::URL& url) = 0;

    // The installed opener: the innermost ScopedUrlOpener's, else xdg-open.
    static UrlOpener& current();
};

// Installs `opener` for its lifetime.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener& opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener* previous_;
};

inline constexpr const char* defaultWebSiteUrl = "https://www.kelvanto.app";
inline constexpr const char* webSiteUrlEnvironmentVariable = "KELVANTO_WEB_SITE_URL";
inline constexpr const char* webSiteUrlSettingsKey = "webSiteUrl";

// A page of the web site: its address from KELVANTO_WEB_SITE_URL or "webSiteUrl" in the settings
// file (only http or https addresses; anything else is refused with a log line and the built-in
// one used), followed by `path` ("/pages/privacy-notice").
juce::URL webSitePage(const juce::String& path);

}  // namespace kelvanto
