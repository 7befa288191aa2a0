#pragma once
// The platform's URL opener: web pages open in the default browser, mailto links in the default
// mail program. The desktop opener runs xdg-open from an argument vector, never through a shell.

#include "runtime/Task.h"

#include <chrono>
#include <memory>
#include <string>

namespace kelvanto::platform {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether some program on this computer would open the URL.
    virtual runtime::Task<bool> canLaunch(const std::string& url) = 0;
    // Hands the URL over; false when that failed. Never throws.
    virtual runtime::Task<bool> launch(const std::string& url) = 0;
};

// Only http, https and mailto links, without control characters, are handed to other programs.
bool isLaunchableUrl(const std::string& url);

// xdg-open for launching; for mailto links, whether a default mail handler is set
// (xdg-mime query default x-scheme-handler/mailto), asked off the message thread.
class XdgOpenUrlLauncher final : public UrlLauncher {
public:
    // How long launch waits to hear that xdg-open failed.
    static constexpr std::chrono::milliseconds xdgOpenPatience{5000};

    runtime::Task<bool> canLaunch(const std::string& url) override;
    runtime::Task<bool> launch(const std::string& url) override;
};

// The installed opener: the innermost ScopedUrlLauncher's, else the desktop one.
UrlLauncher& urlLauncher();

class ScopedUrlLauncher {
public:
    explicit ScopedUrlLauncher(UrlLauncher& launcher);
    ~ScopedUrlLauncher();
    ScopedUrlLauncher(const ScopedUrlLauncher&) = delete;
    ScopedUrlLauncher& operator=(const ScopedUrlLauncher&) = delete;

private:
    UrlLauncher* previous_;
};

}  // namespace kelvanto::platform
