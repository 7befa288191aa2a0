// The real program as a user starts it on a desktop without JACK and without a session bus: a
// quiet terminal, its log in the state folder, no process left behind after it quits, and one
// instance only (a second start brings the first window to the front; a second start that asks
// for a screenshot fails), and an end that says why when its X display goes away. Runs on a private
// X server (run_with_xvfb.sh).
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs the built program as a child process in throwaway folders and judges it from outside, by
// its exit code, captured terminal output, log file, process list and X windows. A PrivateHome has
// to exist before a Program starts, because it changes the environment that the child inherits,
// and it has to outlive the Program, because its destructor deletes the folders in use. Lines in
// the log tell a test when start-up has got far enough for the next step. The tests then end the
// program with SIGINT, or by taking its X server away, and read the results after waitForExit has
// collected the exit code.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// A home of its own for each test: XDG folders, an empty runtime folder (so no session bus), and a
// JACK server name that no server uses.
class PrivateHome {
public:
    // The variables are set in the test process itself, since Program passes environ on to the
    // child. Each later PrivateHome overwrites them with its own folders.
    PrivateHome()
    {
        // The variable's name is also the folder's name, which is why logFile() looks under
        // XDG_STATE_HOME inside root. Mode 0700 is what the XDG standard asks of the runtime
        // folder.
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const auto folder = root.getChildFile(variable);
            folder.createDirectory();
            ::chmod(folder.getFullPathName().toRawUTF8(), 0700);
            ::setenv(variable, folder.getFullPathName().toRawUTF8(), 1);
        }
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("JACK_DEFAULT_SERVER", ("kelvanto-no-server-" + juce::Uuid().toString()).toRawUTF8(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        // No web service: the app starts signed out either way.
        ::setenv("KELVANTO_API_BASE_URL", "http://127.0.0.1:9", 1);
    }
    // Takes the logs and terminal files with it, so a test declares its Program after the home:
    // locals are destroyed in reverse order, and the child is gone first.
    ~PrivateHome() { root.deleteRecursively(); }

    juce::File logFile() const { return root.getChildFile("XDG_STATE_HOME/Kelvanto/Kelvanto.log"); }
    juce::File file(const char* name) const { return root.getChildFile(name); }

private:
    // Initialised before the constructor body, which builds the folders under it. The random name
    // keeps test runs at the same time apart.
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-program-" + juce::Uuid().toString());
};

// The program started with its terminal output (standard output and error) going to a file.
class Program {
public:
    // A failed start does not throw. It leaves the pid at -1, which the tests check, and which the
    // destructor and waitForExit take as nothing to end or wait for.
    Program(const juce::StringArray& arguments, const juce::File& terminalFile)
        : terminal_(terminalFile)
    {
        std::vector<std::string> words{KELVANTO_PROGRAM};
        for (const auto& argument : arguments)
            words.push_back(argument.toStdString());
        // Pointers are taken only once all words are in place: a push_back could move the strings
        // and leave earlier pointers dangling.
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, terminal_.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Standard error is duplicated from descriptor 1 after that was opened, not opened a
        // second time. Both then share one file position, so neither overwrites the other's text.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, KELVANTO_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        // Once the exit status has been collected the kernel may give the same pid to another
        // process, so the kill is only for a child not yet reaped.
        if (pid_ > 0 && !exitStatus_) {
            ::kill(pid_, SIGKILL);
            // Reaps the killed child, so that it does not stay behind as a zombie of the test
            // process.
            waitForExit(10s);
        }
    }

    pid_t pid() const { return pid_; }

    // The exit code once the program ended within `limit`; nothing when it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // waitpid hands out a status only once, so it is kept in exitStatus_ and later calls
        // return it at once. The deadline is looked at after waitpid, so even a limit of zero
        // checks the child one time.
        while (!exitStatus_ && pid_ > 0) {
            int status = 0;
            // A death by signal is reported the way a shell does it: SIGSEGV is 11, so a crash
            // gives 139 and cannot pass for a clean exit.
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() > deadline)
                break;
            else
                std::this_thread::sleep_for(20ms);
        }
        return exitStatus_;
    }

    juce::String terminal() const { return terminal_.loadFileAsString(); }

private:
    juce::File terminal_;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// Polls by reading the whole file again. A log that does not exist yet reads as empty text and
// counts as not found. The match may be on a line written before the call, so a text that comes
// twice cannot mark the second event.
bool waitForLogLine(const juce::File& log, const juce::String& text, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (log.loadFileAsString().contains(text))
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Processes whose parent is this test: with the test as the sub-reaper, that includes every
// daemon the program started that outlived it. Their names, after a short grace for them to end.
juce::StringArray processesLeftBehind()
{
    juce::StringArray names;
    // Twenty rounds with 100 ms between them give the processes about two seconds to end by
    // themselves.
    for (int tries = 0; tries < 20; ++tries) {
        // Collects adopted children that have ended. It takes the status of any child, so a
        // Program must have been through waitForExit before this runs, or its exit code would be
        // lost.
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {}
        names.clear();
        // Folders in /proc that are not processes have no status file, and a process may end
        // between the listing and the read. Both leave the parent text empty, which reads as 0 and
        // never equals the pid of the test.
        for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories)) {
            const auto status = entry.getFile().getChildFile("status").loadFileAsString();
            juce::StringArray lines;
            lines.addLines(status);
            juce::String name, parent, state;
            for (const auto& line : lines) {
                if (line.startsWith("Name:"))
                    name = line.fromFirstOccurrenceOf(":", false, false).trim();
                else if (line.startsWith("PPid:"))
                    parent = line.fromFirstOccurrenceOf(":", false, false).trim();
                else if (line.startsWith("State:"))
                    state = line.fromFirstOccurrenceOf(":", false, false).trim();
            }
            // State Z is a zombie, a process that has ended and only waits to be collected, so it
            // does not count as running.
            if (parent.getIntValue() == ::getpid() && !state.startsWith("Z"))
                names.add(name + " (" + entry.getFile().getFileName() + ")");
        }
        if (names.isEmpty())
            return names;
        std::this_thread::sleep_for(100ms);
    }
    // Ends what is still there so it cannot disturb later tests; the names are returned all the
    // same and the caller fails. The pid is cut from the last bracket: "some (odd) name (4242)"
    // gives 4242.
    for (const auto& name : names)
        ::kill(name.fromLastOccurrenceOf("(", false, false).upToFirstOccurrenceOf(")", false, false).getIntValue(), SIGKILL);
    return names;
}

TEST(Program, AStartWithoutJackOrSessionBusIsQuietAndLeavesNoProcessBehind)
{
    // Has to come before the program starts. Without it an orphaned daemon would be handed to
    // another reaper, and processesLeftBehind(), which goes by the parent pid, would miss it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    PrivateHome home;
    Program program({}, home.file("terminal.txt"));
    ASSERT_GT(program.pid(), 0);
    // Waits for the end of loading, so that the quit below is tested on a program that is fully
    // up.
    ASSERT_TRUE(waitForLogLine(home.logFile(), "the host has loaded the drum kit", 90s)) << home.logFile().loadFileAsString();
    ::kill(program.pid(), SIGINT);  // the program quits as from its menu
    const auto exitCode = program.waitForExit(60s);
    ASSERT_TRUE(exitCode.has_value()) << "still running a minute after being asked to quit";
    // An unhandled SIGINT would show as 130 (128 + 2), so 0 means the program caught the signal
    // and shut down in order.
    EXPECT_EQ(*exitCode, 0) << program.terminal();

    juce::StringArray terminalLines;
    terminalLines.addLines(program.terminal().trimEnd());
    terminalLines.removeEmptyStrings();
    for (const auto& line : terminalLines) {
        EXPECT_FALSE(line.containsIgnoreCase("jack")) << "a JACK line on the terminal: " << line;
        EXPECT_TRUE(line.startsWith("warning: ") || line.startsWith("error: ")) << "only warnings and errors: " << line;
    }

    const auto log = home.logFile().loadFileAsString();
    EXPECT_TRUE(log.contains("app started")) << log;
    EXPECT_TRUE(log.contains("window closed")) << log;
    const bool opened = log.contains("audio output: ");
    const bool refused = log.contains("no audio output could be opened (");
    // Exactly one of the two must be there. Whether a sound device exists depends on the machine,
    // so either result passes, but both or neither fails.
    EXPECT_TRUE(opened != refused) << "one line says which audio output opened, or why none did\n" << log;
    if (refused) {
        EXPECT_TRUE(program.terminal().contains("no sound can play")) << "an error the user sees";
    }

    // Comes last because it reaps children; the program's own exit code was collected above.
    const auto left = processesLeftBehind();
    EXPECT_TRUE(left.isEmpty()) << "left running: " << left.joinIntoString(", ");
}

// The program's top-level X windows, bottom first, as the server stacks them.
std::vector<::Window> stackedWindows(Display* display)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> windows;
    // Asks for the direct children of the root window, whichever client made them. The array
    // belongs to Xlib, so it is copied and then released with XFree.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0 && children != nullptr) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// The top-level window that the process `pid` put up (by _NET_WM_PID), or 0.
::Window windowOf(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (const auto window : stackedWindows(display)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Asks for one 32-bit item. A window without the property gives no data; one with a
        // property of another type gives a count of 0, which the check on count below turns away.
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) ==
                Success &&
            data != nullptr) {
            // Xlib delivers 32-bit properties as an array of unsigned long, even where a long has
            // 64 bits, so the cast has to be to that type.
            const bool match = count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
            XFree(data);
            if (match)
                return window;
        }
    }
    return 0;
}

// A higher number is nearer the front. A window that is not in the list gets the length of the
// list, which is above every real position.
size_t stackPosition(Display* display, ::Window window)
{
    const auto windows = stackedWindows(display);
    return static_cast<size_t>(std::find(windows.begin(), windows.end(), window) - windows.begin());
}

TEST(Program, ASecondStartBringsTheFirstWindowToTheFrontAndAScreenshotStartFails)
{
    PrivateHome home;
    Program first({}, home.file("first.txt"));
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(waitForLogLine(home.logFile(), "app started", 90s)) << home.logFile().loadFileAsString() << first.terminal();
    ASSERT_TRUE(waitForLogLine(home.logFile(), "the host has loaded the drum kit", 90s));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ::Window kelvanto = 0;
    // The log lines do not tell that the window is on the server yet, so this looks for it for up
    // to about five seconds.
    for (int tries = 0; tries < 100 && kelvanto == 0; ++tries, std::this_thread::sleep_for(50ms))
        kelvanto = windowOf(display, first.pid());
    ASSERT_NE(kelvanto, 0u) << "the first program's window";
    // Another program's window over it.
    const ::Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 831, 751, 0, 0, 0);
    XMapRaised(display, cover);
    // Sends the queued requests and waits until the server has handled them, so the cover is in
    // place before another client acts on the stack.
    XSync(display, False);
    // Without this the check at the end would also pass if the second start had raised nothing.
    ASSERT_GT(stackPosition(display, cover), stackPosition(display, kelvanto));

    // Uses the same home and display as the first program, which is still running. Its terminal
    // goes to a separate file, so the two outputs do not mix.
    Program second({}, home.file("second.txt"));
    const auto secondExit = second.waitForExit(60s);
    ASSERT_TRUE(secondExit.has_value());
    EXPECT_EQ(*secondExit, 0) << second.terminal();
    EXPECT_TRUE(second.terminal().contains("already running")) << second.terminal();
    // The first program writes this line, possibly after the second has already ended, hence the
    // wait.
    EXPECT_TRUE(waitForLogLine(home.logFile(), "a second start of Kelvanto brought this window to the front", 10s));
    XSync(display, False);
    EXPECT_GT(stackPosition(display, kelvanto), stackPosition(display, cover)) << "the first window is in front";

    Program screenshot({"--screenshot", home.file("second.png").getFullPathName()}, home.file("third.txt"));
    const auto screenshotExit = screenshot.waitForExit(60s);
    ASSERT_TRUE(screenshotExit.has_value());
    EXPECT_NE(*screenshotExit, 0);
    EXPECT_TRUE(screenshot.terminal().contains("already running")) << screenshot.terminal();
    // The refused start must not leave a picture behind either.
    EXPECT_FALSE(home.file("second.png").exists());

    XDestroyWindow(display, cover);
    XCloseDisplay(display);
    ::kill(first.pid(), SIGINT);  // the program quits as from its menu
    const auto firstExit = first.waitForExit(30s);
    ASSERT_TRUE(firstExit.has_value()) << "the first program did not quit";
    EXPECT_EQ(*firstExit, 0);
}

// An X server of the test's own, on a display number the server picks itself; ended with SIGTERM.
class OwnXServer {
public:
    OwnXServer()
    {
        // The server writes the display number it chose into this pipe, through descriptor 3 as
        // -displayfd tells it.
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> words{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The write end in this process is closed by now, so a server that dies without an answer
        // ends the read instead of blocking it. An answer of "7" and a newline becomes ":7"; the
        // spare byte keeps the text terminated.
        char number[16] = {};
        if (pid_ > 0 && ::read(fds[0], number, sizeof(number) - 1) > 0)
            display_ = ":" + juce::String(number).trim();
        ::close(fds[0]);
    }
    ~OwnXServer() { end(); }

    // ":N", or empty when the server did not start.
    const juce::String& display() const { return display_; }

    // Returns only when the server is gone. Setting the pid to -1 makes the destructor's later
    // call do nothing after a test has ended the server itself.
    void end()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    juce::String display_;
};

TEST(Program, LosingTheDisplayIsLoggedBeforeTheProgramEnds)
{
    OwnXServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no Xvfb to start";
    PrivateHome home;
    // DISPLAY is changed only around the start, since the child gets its copy of the environment
    // at that moment. Putting it back keeps later X connections on the shared server.
    const juce::String previousDisplay = juce::SystemStats::getEnvironmentVariable("DISPLAY", {});
    ::setenv("DISPLAY", server.display().toRawUTF8(), 1);
    Program program({}, home.file("terminal.txt"));
    ::setenv("DISPLAY", previousDisplay.toRawUTF8(), 1);
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(waitForLogLine(home.logFile(), "app started", 90s)) << home.logFile().loadFileAsString();

    server.end();

    const auto exitCode = program.waitForExit(30s);
    ASSERT_TRUE(exitCode.has_value()) << "still running without a display";
    // Xlib's default handling of a lost connection also exits with 1, so the code alone proves
    // little; the message in the log and on the terminal is what counts.
    EXPECT_EQ(*exitCode, 1);
    EXPECT_TRUE(home.logFile().loadFileAsString().contains("error: the X display connection was lost"))
        << home.logFile().loadFileAsString();
    EXPECT_TRUE(program.terminal().contains("the X display connection was lost")) << program.terminal();
}

}  // namespace
