#include "support/jack_server_process.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvanto::testing {

namespace {

// After a server was killed: how long to wait for the kernel to report its end.
constexpr int killedEndMs = 5000;

// Everything below runs in signal handlers too, so it keeps to async-signal-safe calls and to
// lock-free state.

constexpr int maximumServers = 32;
std::array<std::atomic<pid_t>, maximumServers> runningServers{};
// Only the process that started the servers stops them, never a child forked from it that ends.
std::atomic<pid_t> serversOwner{0};

constexpr std::array handledSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::array<struct sigaction, NSIG> previousActions{};

long long monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Waits for the child to end and reaps it; false when it still runs at the deadline. A process
// that is no child of ours any more (reaped elsewhere) counts as ended.
bool waitForEnd(pid_t pid, long long deadlineMs)
{
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR))
            return true;
        if (monotonicMs() >= deadlineMs)
            return false;
        timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

// SIGTERM to all at once, then each gets what is left of the grace time before SIGKILL.
void stopProcesses(const pid_t* pids, int count)
{
    for (int i = 0; i < count; ++i)
        kill(pids[i], SIGTERM);
    const long long deadline = monotonicMs() + JackServerProcess::stopGraceMs;
    for (int i = 0; i < count; ++i)
        if (!waitForEnd(pids[i], deadline)) {
            kill(pids[i], SIGKILL);
            waitForEnd(pids[i], monotonicMs() + killedEndMs);
        }
}

void stopRunningServers()
{
    if (getpid() != serversOwner.load())
        return;
    std::array<pid_t, maximumServers> pids{};
    int count = 0;
    for (auto& server : runningServers)
        if (const pid_t pid = server.exchange(0); pid > 0)
            pids[static_cast<size_t>(count++)] = pid;
    stopProcesses(pids.data(), count);
}

void stopServersThenPassOn(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    stopRunningServers();
    sigaction(signal, &previousActions[static_cast<size_t>(signal)], nullptr);
    errno = savedErrno;
    // A fault (a signal the kernel raised for an instruction) comes again when the handler
    // returns, now to the previous handler with the fault's own context; any other is raised anew.
    const bool fault = signal != SIGABRT && info != nullptr && info->si_code > 0;
    if (!fault)
        raise(signal);
}

void stopServersAtExit()
{
    stopRunningServers();
}

void installStopOnEveryEnd()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        serversOwner = getpid();
        std::atexit(stopServersAtExit);
        struct sigaction action {};
        action.sa_sigaction = stopServersThenPassOn;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int signal : handledSignals) {
            auto& previous = previousActions[static_cast<size_t>(signal)];
            // A signal the program was told to ignore stays ignored.
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
                sigaction(signal, &action, nullptr);
        }
    });
}

void remember(pid_t pid)
{
    for (auto& server : runningServers) {
        pid_t unused = 0;
        if (server.compare_exchange_strong(unused, pid))
            return;
    }
}

void forget(pid_t pid)
{
    for (auto& server : runningServers) {
        pid_t expected = pid;
        server.compare_exchange_strong(expected, 0);
    }
}

juce::String findOnPath(const juce::String& program)
{
    const char* path = std::getenv("PATH");
    for (const auto& folder : juce::StringArray::fromTokens(path != nullptr ? path : "/usr/bin:/bin", ":", ""))
        if (folder.isNotEmpty() && access((folder + "/" + program).toRawUTF8(), X_OK) == 0)
            return folder + "/" + program;
    return {};
}

}  // namespace

JackServerProcess::~JackServerProcess()
{
    stop();
}

juce::String JackServerProcess::start(const juce::StringArray& arguments, const juce::File& log, int inheritedDescriptor)
{
    stop();
    const auto program = findOnPath(arguments[0]);
    if (program.isEmpty())
        return "cannot run " + arguments[0] + ": not found on PATH (is jackd2 installed?)";
    // Prepared before the fork: the child may only make async-signal-safe calls.
    std::vector<std::string> texts;
    for (const auto& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string programPath = program.toStdString();
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = open(log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (input < 0 || output < 0) {
        const juce::String error =
            "cannot open " + log.getFullPathName() + " for the server's output: " + juce::String(std::strerror(errno));
        close(input);
        close(output);
        return error;
    }

    installStopOnEveryEnd();
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);  // This program ended before the line above took effect.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        if (inheritedDescriptor >= 0)
            fcntl(inheritedDescriptor, F_SETFD, 0);
        execv(programPath.c_str(), argv.data());
        _exit(127);
    }
    const int forkError = errno;
    close(input);
    close(output);
    if (child < 0)
        return "cannot start " + arguments[0] + ": " + juce::String(std::strerror(forkError));
    pid_ = child;
    remember(child);
    return {};
}

bool JackServerProcess::hasEnded()
{
    if (pid_ <= 0)
        return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0)
        return false;
    forget(pid_);
    pid_ = -1;
    return true;
}

void JackServerProcess::stop()
{
    if (pid_ <= 0)
        return;
    stopProcesses(&pid_, 1);
    // Forgotten only now, so that a signal that ends this program meanwhile still waits for it.
    forget(pid_);
    pid_ = -1;
}

}  // namespace kelvanto::testing
