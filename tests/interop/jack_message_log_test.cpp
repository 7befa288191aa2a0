// libjack's complaints about a missing JACK server go to the program's log, not the terminal.
#include "Interop/JackMessageLog.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

// Lines may be logged from a thread other than the test's, so both methods take the lock, and
// getLines returns a copy that can be read without it.
class CapturingLogger final : public juce::Logger {
public:
    void logMessage(const juce::String& message) override
    {
        const std::lock_guard guard(lock);
        lines.add(message);
    }
    juce::StringArray getLines()
    {
        const std::lock_guard guard(lock);
        return lines;
    }

private:
    std::mutex lock;
    juce::StringArray lines;
};

// What the process writes to its standard error while `action` runs.
template <typename Action> std::string captureStandardError(Action action)
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/kelvanto-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    // Text already buffered goes to the old target first; otherwise it would land in the file and
    // count as the action's output.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    action();
    // Flushed again before the descriptor is restored, so that the action's buffered text reaches
    // the file and not the terminal.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    const auto written = juce::File(path).loadFileAsString().toStdString();
    ::unlink(path);
    return written;
}

TEST(JackMessageLog, AMissingServerIsReportedInTheLogAndNotOnTheTerminal)
{
    // Loaded at run time, so the test can be skipped on a machine without the library instead of
    // failing to start.
    void* jack = dlopen("libjack.so.0", RTLD_LAZY);
    if (jack == nullptr)
        GTEST_SKIP() << "libjack is not installed";
    using Open = jack_client_t* (*)(const char*, jack_options_t, jack_status_t*, ...);
    using Close = int (*)(jack_client_t*);
    const auto open = reinterpret_cast<Open>(dlsym(jack, "jack_client_open"));
    const auto close = reinterpret_cast<Close>(dlsym(jack, "jack_client_close"));
    ASSERT_NE(open, nullptr);

    CapturingLogger logger;
    // The logger is a local object, so it is unset again after the capture, before it goes out of
    // scope.
    juce::Logger::setCurrentLogger(&logger);
    jackMessageLog::routeToProgramLog();

    // A fresh Uuid makes the name match no running server, and JackNoStartServer keeps the library
    // from launching one, so the open call is bound to complain. JackServerName is what makes the
    // library read the extra name argument.
    const auto serverName = "kelvanto-no-such-server-" + juce::Uuid().toString();
    const auto terminal = captureStandardError([&] {
        jack_status_t status{};
        auto* client = open("kelvanto-log-test", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                            serverName.toRawUTF8());
        if (client != nullptr && close != nullptr)
            close(client);
    });
    juce::Logger::setCurrentLogger(nullptr);

    EXPECT_EQ(terminal, "");
    const auto lines = logger.getLines();
    // Without this check an empty log would pass the prefix loop without testing anything.
    ASSERT_FALSE(lines.isEmpty());
    for (const auto& line : lines)
        EXPECT_TRUE(line.startsWith("JACK: ")) << line;
    EXPECT_TRUE(lines.joinIntoString("\n").containsIgnoreCase("server")) << lines.joinIntoString("\n");
    dlclose(jack);
}

}  // namespace
