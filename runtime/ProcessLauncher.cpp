/*
 * Starts child programs and gathers their results. launchDetached and launchAndWatch share spawn,
 * which passes on this process's environment, and they hand a child that is still running to a
 * detached thread that waits for it. runAndReadOutput uses juce::ChildProcess instead, because it
 * needs a pipe from the child's standard output.
 */
#include "ProcessLauncher.h"
#include "runtime/Log.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kelvanto::runtime {
namespace {

// The result points into the strings of `arguments`, which must stay alive and unchanged while it
// is used. The closing null is how posix_spawnp finds the end of the list.
std::vector<char*> argvOf(const ArgumentVector& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void collectExitStatus(pid_t child)
{
    int status = 0;
    // A signal can interrupt the wait with EINTR while the child still runs; giving up then would
    // leave a zombie once it ends.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

std::optional<pid_t> spawn(const ArgumentVector& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;
    auto argv = argvOf(arguments);
    pid_t child = 0;
    // The error number is the return value, not errno, so the log text is made from `error`.
    const int error = ::posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        kelvanto::log::warning("could not start " + juce::String(arguments.front()) + ": " + juce::String(std::strerror(error)));
        return std::nullopt;
    }
    return child;
}

// The program outlives the call that started it; a thread of its own collects its exit status.
void collectInTheBackground(pid_t child)
{
    std::thread([child] { collectExitStatus(child); }).detach();
}

}  // namespace

bool launchDetached(const ArgumentVector& arguments)
{
    const auto child = spawn(arguments);
    if (!child)
        return false;
    collectInTheBackground(*child);
    return true;
}

LaunchOutcome launchAndWatch(const ArgumentVector& arguments, std::chrono::milliseconds patience)
{
    const auto child = spawn(arguments);
    if (!child)
        return {};
    constexpr auto poll = std::chrono::milliseconds(10);
    const auto end = std::chrono::steady_clock::now() + patience;
    // WNOHANG makes waitpid return 0 while the child runs, which falls through to the sleep. The
    // time is checked last, so even a patience of 0 looks at the child once.
    do {
        int status = 0;
        const pid_t ended = ::waitpid(*child, &status, WNOHANG);
        // A child ended by a signal has no exit code, so it gets 128 plus the signal number, as
        // shells report it: SIGKILL, 9, gives 137.
        if (ended == *child)
            return {true, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
        // The child cannot be waited for, for instance because it was already collected elsewhere,
        // so it counts as started with an unknown status.
        if (ended < 0 && errno != EINTR)
            return {true, std::nullopt};
        std::this_thread::sleep_for(poll);
    } while (std::chrono::steady_clock::now() < end);
    collectInTheBackground(*child);
    return {true, std::nullopt};
}

std::optional<std::string> runAndReadOutput(const ArgumentVector& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;
    juce::StringArray argv;
    for (const auto& argument : arguments)
        argv.add(juce::String::fromUTF8(argument.c_str()));
    juce::ChildProcess process;
    if (!process.start(argv, juce::ChildProcess::wantStdOut))
        return std::nullopt;
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
    // would never finish. The 10 seconds below start only once the output has ended.
    const auto output = process.readAllProcessOutput();
    // Read the exit code only through waitForProcessToFinish: asking isRunning() again after the
    // child was collected would overwrite the code JUCE recorded with 0.
    if (!process.waitForProcessToFinish(10000)) {
        process.kill();
        return std::nullopt;
    }
    if (process.getExitCode() != 0)
        return std::nullopt;
    return output.toStdString();
}

}  // namespace kelvanto::runtime
