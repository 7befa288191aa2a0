/*
 * Opens web and mail links through the desktop's xdg tools. Both canLaunch() and launch() first
 * pass the link through isLaunchableUrl(), so no refused text reaches a program. Questions that
 * need a program's answer run on a separate thread and complete their Task back on the scheduler.
 * Callers get the launcher from urlLauncher(), which prefers one installed by a scoped object;
 * nested scoped objects must end in reverse order, as each restores the pointer it found.
 */
#include "services/platform/url_launcher.h"

#include "runtime/ProcessLauncher.h"

#include <juce_core/juce_core.h>

#include <thread>

namespace kelvanto::platform {
namespace {

UrlLauncher* installedLauncher = nullptr;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool isMailto(const std::string& url)
{
    return startsWith(url, "mailto:");
}

bool isOnSearchPath(const char* program)
{
    juce::StringArray folders;
    folders.addTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", "");
    // Relative entries of PATH are skipped, because juce::File expects an absolute path.
    for (const auto& folder : folders)
        if (juce::File::isAbsolutePath(folder) && juce::File(folder).getChildFile(program).existsAsFile())
            return true;
    return false;
}

// A program answered on another thread: its answer completes the Task on the scheduler's thread.
runtime::Task<bool> answerOffThread(std::function<bool()> question)
{
    runtime::Completer<bool> completer;
    auto& scheduler = runtime::taskScheduler();
    // The scheduler is fetched on the calling thread and has to outlive this detached one. The
    // question must not throw, since an exception that leaves a thread's function ends the
    // process.
    std::thread([completer, question = std::move(question), &scheduler]() mutable {
        const bool answer = question();
        scheduler.post([completer, answer] { completer.complete(answer); });
    }).detach();
    return completer.task();
}

}  // namespace

bool isLaunchableUrl(const std::string& url)
{
    if (!(startsWith(url, "https://") || startsWith(url, "http://") || isMailto(url)))
        return false;
    // With a signed char, the bytes of non-ASCII UTF-8 text would be negative and fail the test
    // against 0x20.
    for (const unsigned char c : url)
        if (c < 0x20 || c == 0x7F || c == ' ')
            return false;
    return true;
}

runtime::Task<bool> XdgOpenUrlLauncher::canLaunch(const std::string& url)
{
    if (!isLaunchableUrl(url))
        return runtime::completedTask(false);
    // A web link needs only a file search and is answered at once; a mail link has to ask
    // xdg-mime, which would block the caller.
    if (!isMailto(url))
        return runtime::completedTask(isOnSearchPath("xdg-open"));
    return answerOffThread([] {
        const auto handler = runtime::runAndReadOutput({"xdg-mime", "query", "default", "x-scheme-handler/mailto"});
        // Empty output means that no mail program is registered.
        return handler.has_value() && juce::String(*handler).trim().isNotEmpty();
    });
}

runtime::Task<bool> XdgOpenUrlLauncher::launch(const std::string& url)
{
    if (!isLaunchableUrl(url)) {
        juce::Logger::writeToLog("refused to open a link that is not http, https or mailto");
        return runtime::completedTask(false);
    }
    // xdg-open hands the link on and says by its status whether some program took it (no browser
    // installed: it fails at once). It may also wait for a browser it started itself: still
    // running after a while counts as opened.
    return answerOffThread([url] {
        // The link is captured by value because this runs after launch() has returned and the
        // caller's string may be gone.
        const auto outcome = runtime::launchAndWatch({"xdg-open", url}, xdgOpenPatience);
        // An absent status counts as 0, so the branch is entered only when there is a status to
        // print.
        if (outcome.exitStatus.value_or(0) != 0)
            juce::Logger::writeToLog("xdg-open could not open the link (exit status " + juce::String(*outcome.exitStatus) + ")");
        // A missing status alone would pass as success, so the start is tested too: started
        // without a status gives true, started with status 3 gives false.
        return outcome.started && outcome.exitStatus.value_or(0) == 0;
    });
}

UrlLauncher& urlLauncher()
{
    static XdgOpenUrlLauncher desktop;
    return installedLauncher != nullptr ? *installedLauncher : desktop;
}

ScopedUrlLauncher::ScopedUrlLauncher(UrlLauncher& launcher)
    : previous_(installedLauncher)
{
    installedLauncher = &launcher;
}
ScopedUrlLauncher::~ScopedUrlLauncher()
{
    installedLauncher = previous_;
}

}  // namespace kelvanto::platform
