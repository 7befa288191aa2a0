#pragma once
// A jackd process that ends the way that frees its place in libjack's table of running servers
// (jack_server_table.h) on every way its test program can end.
//
// A server frees its place when it ends on SIGTERM; one that is killed leaves the place taken. So
// stop() sends SIGTERM and gives the server the time a loaded machine needs to end (30 s) before
// it kills it. The same happens to every server still running when the test program ends: on
// exit() (a failed assertion or an exception still runs the server's owner's destructor first),
// and on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT or a crash, after which the signal goes on to
// what would have handled it. A test program that is killed outright (SIGKILL, as CTest does on a
// test's time limit) cannot act: its servers get SIGTERM from the kernel instead
// (PR_SET_PDEATHSIG) when the thread that started them ends, so start a server from the thread
// that owns it for its whole life, such as the test's own thread.

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace kelvanto::testing {

class JackServerProcess {
public:
    // How long a server may take to end on SIGTERM before it is killed.
    static constexpr int stopGraceMs = 30000;

    JackServerProcess() = default;
    ~JackServerProcess();
    JackServerProcess(const JackServerProcess&) = delete;
    JackServerProcess& operator=(const JackServerProcess&) = delete;

    // Runs the program arguments[0] (looked up on PATH) with `arguments`, its input from
    // /dev/null and its output and errors into `log`, keeping `inheritedDescriptor` open across
    // the exec (-1 for none). Returns an error text, empty on success.
    juce::String start(const juce::StringArray& arguments, const juce::File& log, int inheritedDescriptor);
    // True once the process has ended (it is then reaped) or when none was started.
    bool hasEnded();
    // SIGTERM, up to stopGraceMs to end, then SIGKILL; waits for the end.
    void stop();
    // The running process; -1 when none runs.
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

}  // namespace kelvanto::testing
