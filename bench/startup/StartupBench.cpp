// startup_bench: the real program on a private virtual display and a headless JACK server, as a
// user runs it, with a warm file cache (one run before the measured ones):
// - StartToPlayable: process start to the first painted frame and to the built-in kit loaded in
//   the sampler (goal 1.5 s);
// - IdleOnFreePlay: the share of one core the program takes idle on the Free Play tab (goal 1 %),
//   and its resident memory there (goal 200 MB, without the audio server's shared memory) with a
//   breakdown: samples, pictures, fonts, the program's files, libraries and the rest;
// - ConnectionAnimation: the share of one core while the connection screen's animation runs
//   (goal 5 %); the screen is opened with a click, and the figure counts only when the display's
//   picture changed with the click and keeps changing from frame to frame before and after the
//   measurement;
// - QuitToExit: from the window closing to the process's end (goal 0.5 s).
// Times come from the program's log, whose lines carry the time to the millisecond. The goals are
// printed beside the figures after the run (goals.h); a figure that was not measured fails its goal.
#include "support/jack_dummy_server.h"

#include "goals.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <algorithm>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using kelvanto::bench::Bound;
using kelvanto::bench::Goal;

const Goal kitLoadedGoal{"start to the built-in kit loaded (mean)", Bound::atMost, 1.5, "s"};
const Goal idleGoal{"CPU idle on Free Play, share of one core", Bound::atMost, 1.0, "%"};
const Goal memoryGoal{"resident memory idle, without the audio server's shared memory", Bound::atMost, 200.0, "MB"};
const Goal animationGoal{"CPU with the connection screen's animation running, share of one core", Bound::atMost, 5.0, "%"};
const Goal exitGoal{"window closed to the end of the process (mean)", Bound::atMost, 0.5, "s"};

constexpr const char* firstFrameLine = "first frame of the app painted";
constexpr const char* kitLoadedLine = "the host has loaded the drum kit";
constexpr const char* appStartedLine = "app started";
constexpr const char* windowClosedLine = "window closed";
constexpr const char* samplesLine = "MB of decoded samples";
constexpr const char* heldMemoryLine = "memory held at the end:";

// A virtual display of our own for the program's window.
class PrivateDisplay {
public:
    bool start()
    {
        const auto fileOfNumber = folder_.getChildFile("display");
        folder_.createDirectory();
        const auto command = "Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>'" + fileOfNumber.getFullPathName() +
            "' >/dev/null 2>&1 & echo $!";
        if (auto* pipe = ::popen(command.toRawUTF8(), "r")) {
            char buffer[32] = {};
            if (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
                pid_ = juce::String(buffer).trim().getIntValue();
            ::pclose(pipe);
        }
        for (int i = 0; i < 200 && fileOfNumber.loadFileAsString().trim().isEmpty(); ++i)
            juce::Thread::sleep(20);
        const auto number = fileOfNumber.loadFileAsString().trim();
        if (number.isEmpty())
            return false;
        ::setenv("DISPLAY", (":" + number).toRawUTF8(), 1);
        return true;
    }
    ~PrivateDisplay()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        folder_.deleteRecursively();
    }

private:
    juce::File folder_ =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-bench-x-" + juce::Uuid().toString());
    int pid_ = 0;
};

// The program, a JACK server, a display and private XDG folders; the log is read from its file.
class Setting {
public:
    bool start(benchmark::State& state)
    {
        if (!program_.existsAsFile() || !jack_.start() || !display_.start()) {
            state.SkipWithError("needs build/bin/Kelvanto, jackd and Xvfb");
            return false;
        }
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            ::setenv(variable, home_.getChildFile(variable).getFullPathName().toRawUTF8(), 1);
        return true;
    }
    ~Setting() { home_.deleteRecursively(); }

    const juce::File& program() const { return program_; }
    juce::File log() const { return home_.getChildFile("XDG_STATE_HOME/Kelvanto/Kelvanto.log"); }

private:
    juce::File program_ = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("Kelvanto");
    kelvanto::testing::JackDummyServer jack_;
    PrivateDisplay display_;
    juce::File home_ =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-bench-" + juce::Uuid().toString());
};

// The time of a log line ("2026-12-17 09:20:01.123 text"), in milliseconds since the epoch.
std::optional<juce::int64> lineTime(const juce::String& line)
{
    if (line.length() < 24 ||
        !line.substring(0, 24).matchesWildcard("????"
                                               "-??"
                                               "-?? ??:??:??.??? ",
                                               false))
        return std::nullopt;
    const auto number = [&](int start, int length) { return line.substring(start, start + length).getIntValue(); };
    return juce::Time(number(0, 4), number(5, 2) - 1, number(8, 2), number(11, 2), number(14, 2), number(17, 2), number(20, 3),
                      true)
        .toMilliseconds();
}

class RunningProgram {
public:
    RunningProgram(const Setting& setting)
        : log_(setting.log())
    {
        log_.deleteFile();
        const std::string path = setting.program().getFullPathName().toStdString();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The program starts with no signal blocked or ignored, whatever this process does, so
        // that the keyboard interrupt reaches it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, interrupt;
        sigemptyset(&none);
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &interrupt);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        startedAt_ = juce::Time::currentTimeMillis();
        if (posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv, environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningProgram()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Seconds from the start to the log line that contains `text`; nothing within `limit`.
    std::optional<double> secondsUntil(const juce::String& text, std::chrono::seconds limit = 30s) const
    {
        if (const auto line = waitForLine(text, limit))
            if (const auto time = lineTime(*line))
                return static_cast<double>(*time - startedAt_) / 1000.0;
        return std::nullopt;
    }

    std::optional<juce::String> waitForLine(const juce::String& text, std::chrono::seconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            juce::StringArray lines;
            lines.addLines(log_.loadFileAsString());
            for (const auto& line : lines)
                if (line.contains(text))
                    return line;
            std::this_thread::sleep_for(10ms);
        } while (pid_ > 0 && std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // CPU seconds the process has used, all threads, from the scheduler's exact account. (The
    // figures of /proc/<pid>/stat are sampled at the kernel's tick, which a thread that wakes at a
    // fixed rate can dodge or hit every time.)
    double cpuSeconds() const
    {
        clockid_t clock;
        timespec used{};
        if (::clock_getcpuclockid(pid_, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
            return 0.0;
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }

    // The share of one core over `span` of wall time, in percent.
    double cpuPercentOver(std::chrono::milliseconds span) const
    {
        const double before = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(span);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return 100.0 * (cpuSeconds() - before) / wall;
    }

    // Resident memory in MB from /proc/<pid>/status ("VmRSS", "RssAnon", "RssFile").
    double residentMegabytes(const char* field) const
    {
        juce::StringArray lines;
        lines.addLines(juce::File("/proc/" + juce::String(pid_) + "/status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith(juce::String(field) + ":"))
                return line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue() / 1024.0;
        return 0.0;
    }

    // Resident MB of the mappings of files whose path contains `part` (/proc/<pid>/smaps).
    double mappedFileMegabytes(const juce::String& part) const
    {
        juce::StringArray lines;
        lines.addLines(juce::File("/proc/" + juce::String(pid_) + "/smaps").loadFileAsString());
        double kilobytes = 0.0;
        bool inFile = false;
        for (const auto& line : lines) {
            const auto first = line.upToFirstOccurrenceOf(" ", false, false);
            if (first.containsChar('-') && first.containsOnly("0123456789abcdef-"))
                inFile = line.fromLastOccurrenceOf(" ", false, false).contains(part);  // a mapping's header
            else if (inFile && line.startsWith("Rss:"))
                kilobytes += line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
        }
        return kilobytes / 1024.0;
    }

    // Asks the program to quit as its menu does (the keyboard interrupt goes the same way), and
    // gives the seconds from its window closing to the end of the process.
    std::optional<double> quitAndTimeTheExit()
    {
        ::kill(pid_, SIGINT);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            // ECHILD: something in this process reaps children itself; the program has ended.
            const pid_t reaped = ::waitpid(pid_, nullptr, WNOHANG);
            if (reaped == pid_ || (reaped < 0 && errno == ECHILD)) {
                const auto endedAt = juce::Time::currentTimeMillis();
                ended_ = true;
                if (const auto line = waitForLine(windowClosedLine, 0s))
                    if (const auto closed = lineTime(*line))
                        return static_cast<double>(endedAt - *closed) / 1000.0;
                return std::nullopt;
            }
            std::this_thread::sleep_for(1ms);
        }
        return std::nullopt;
    }

    struct HeldMemory {
        double pictures = 0.0;
        double typefaces = 0.0;
    };
    // Quits the program and reads what its pictures and typefaces held, from its last log lines.
    HeldMemory quitAndReadHeldMemory()
    {
        HeldMemory held;
        if (!quitAndTimeTheExit())
            return held;
        if (const auto line = waitForLine(heldMemoryLine, 0s)) {
            held.pictures = line->fromFirstOccurrenceOf("pictures ", false, false).getDoubleValue();
            held.typefaces = line->fromFirstOccurrenceOf("typefaces ", false, false).getDoubleValue();
        }
        return held;
    }

    pid_t pid() const { return pid_; }

private:
    juce::File log_;
    juce::int64 startedAt_ = 0;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// A click at a point of the screen, through the X server's test extension.
bool clickAt(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool available = XTestQueryExtension(display, &event, &error, &major, &minor);
    if (available) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return available;
}

// The whole display's picture, one 32-bit value per pixel; empty when it cannot be read.
std::vector<unsigned long> grabDisplay()
{
    std::vector<unsigned long> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return pixels;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    if (XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
        pixels.reserve(static_cast<size_t>(attributes.width) * static_cast<size_t>(attributes.height));
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

size_t differentPixels(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b)
{
    if (a.size() != b.size() || a.empty())
        return std::max(a.size(), b.size());
    size_t different = 0;
    for (size_t i = 0; i < a.size(); ++i)
        different += a[i] != b[i] ? 1 : 0;
    return different;
}

// Whether the display's picture changes over the next second: a few pictures 150 ms apart, each
// compared with the first.
bool pictureKeepsChanging()
{
    const auto first = grabDisplay();
    if (first.empty())
        return false;
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(150ms);
        if (differentPixels(first, grabDisplay()) > 0)
            return true;
    }
    return false;
}

void BM_StartToPlayable(benchmark::State& state)
{
    Setting setting;
    if (!setting.start(state))
        return;
    {
        RunningProgram warmUp(setting);  // creates the database and warms the file cache
        warmUp.secondsUntil(kitLoadedLine);
    }
    double firstFrameTotal = 0.0, kitLoadedTotal = 0.0, slowestKit = 0.0;
    int runs = 0;
    for (auto _ : state) {
        RunningProgram program(setting);
        const auto firstFrame = program.secondsUntil(firstFrameLine);
        const auto kitLoaded = program.secondsUntil(kitLoadedLine);
        if (!firstFrame || !kitLoaded) {
            state.SkipWithError("the program did not report its first frame and the loaded kit within 30 s");
            break;
        }
        state.SetIterationTime(*kitLoaded);
        firstFrameTotal += *firstFrame;
        kitLoadedTotal += *kitLoaded;
        slowestKit = std::max(slowestKit, *kitLoaded);
        ++runs;
    }
    if (runs > 0) {
        state.counters["first_frame_s"] = firstFrameTotal / runs;
        state.counters["kit_loaded_s"] = kitLoadedTotal / runs;
        state.counters["slowest_kit_loaded_s"] = slowestKit;
        state.counters["goal_s"] = 1.5;
        kelvanto::bench::goals().measured(kitLoadedGoal, kitLoadedTotal / runs);
    }
}

// The program started in its setting, then left alone on Free Play until every start-up task has
// settled.
struct SettledProgram {
    Setting setting;
    std::unique_ptr<RunningProgram> program;

    bool start(benchmark::State& state)
    {
        if (!setting.start(state))
            return false;
        program = std::make_unique<RunningProgram>(setting);
        if (!program->secondsUntil(kitLoadedLine) || !program->secondsUntil(appStartedLine)) {
            state.SkipWithError("the program did not start within 30 s");
            return false;
        }
        std::this_thread::sleep_for(3s);
        return true;
    }
};

double samplesMegabytes(const Setting& setting)
{
    juce::StringArray lines;
    lines.addLines(setting.log().loadFileAsString());
    for (const auto& line : lines)
        if (line.contains(samplesLine))
            return line.upToFirstOccurrenceOf(samplesLine, false, false)
                .fromLastOccurrenceOf(", ", false, false)
                .getDoubleValue();
    return 0.0;
}

void BM_IdleOnFreePlay(benchmark::State& state)
{
    SettledProgram settled;
    if (!settled.start(state))
        return;
    const auto& program = settled.program;
    const auto& setting = settled.setting;
    double percent = 0.0;
    for (auto _ : state)
        percent = program->cpuPercentOver(10s);
    state.counters["idle_cpu_percent"] = percent;
    state.counters["idle_goal_percent"] = 1.0;
    kelvanto::bench::goals().measured(idleGoal, percent);

    // Resident memory as the system shows it. A JACK server's shared segment is mapped into every
    // client (and locked there when the limits allow): it is the server's memory, shown apart, and
    // the goal is for the program's own.
    const double resident = program->residentMegabytes("VmRSS");
    const double audioServer = program->mappedFileMegabytes("/dev/shm/jack");
    const double own = resident - audioServer;
    const double samples = samplesMegabytes(setting);
    const double programFiles = program->mappedFileMegabytes("/Kelvanto") + program->mappedFileMegabytes("/libApp.so") +
        program->mappedFileMegabytes("/libkelvanto_");
    const double fontFiles = program->mappedFileMegabytes("/fonts/");
    const double libraries = program->residentMegabytes("RssFile") - programFiles - fontFiles;
    // The pictures and typefaces the app holds, as it logs them when it ends.
    const auto held = program->quitAndReadHeldMemory();
    state.counters["resident_MB"] = resident;
    state.counters["audio_server_shared_MB"] = audioServer;
    state.counters["own_resident_MB"] = own;
    state.counters["own_resident_goal_MB"] = 200.0;
    state.counters["samples_MB"] = samples;
    state.counters["pictures_MB"] = held.pictures;
    state.counters["fonts_MB"] = held.typefaces + fontFiles;
    state.counters["program_files_MB"] = programFiles;
    state.counters["libraries_MB"] = libraries;
    state.counters["rest_MB"] = own - samples - held.pictures - held.typefaces - fontFiles - programFiles - libraries;
    if (resident > 0.0)
        kelvanto::bench::goals().measured(memoryGoal, own);
    std::printf("Idle memory: %.1f MB resident; without the audio server's shared %.1f MB: %.1f MB = samples %.1f + "
                "pictures %.1f + fonts %.1f + program files %.1f + libraries %.1f + the rest %.1f\n",
                resident, audioServer, own, samples, held.pictures, held.typefaces + fontFiles, programFiles, libraries,
                own - samples - held.pictures - held.typefaces - fontFiles - programFiles - libraries);
}

void BM_ConnectionAnimation(benchmark::State& state)
{
    SettledProgram settled;
    if (!settled.start(state))
        return;
    const auto& program = settled.program;
    // Free Play idle: its picture, and whether anything on it moves by itself.
    const auto idlePicture = grabDisplay();
    if (idlePicture.empty()) {
        state.SkipWithError("the display's picture cannot be read");
        return;
    }
    const bool idleMoves = pictureKeepsChanging();
    // The connection card on the Free Play pane; the window is centred on the 1280 x 1024 display.
    const int x = (1280 - 831) / 2 + 563, y = (1024 - 751) / 2 + 102;
    if (!clickAt(x, y)) {
        state.SkipWithError("the X server has no test extension for the click");
        return;
    }
    std::this_thread::sleep_for(2s);  // the screen slides in
    // The click opened something (the picture changed), and what it shows moves on its own. Where
    // Free Play itself moved, a changing picture proves nothing.
    const size_t changedByTheClick = differentPixels(idlePicture, grabDisplay());
    const bool opened = changedByTheClick > 10000;
    const bool animatedBefore = !idleMoves && pictureKeepsChanging();
    double percent = 0.0;
    for (auto _ : state)
        percent = program->cpuPercentOver(10s);
    const bool animatedAfter = !idleMoves && pictureKeepsChanging();
    std::printf("Connection screen: %zu pixels changed by the click; Free Play idle %s; the picture %s before the "
                "measurement and %s after it\n",
                changedByTheClick, idleMoves ? "MOVED by itself" : "stood still", animatedBefore ? "moved" : "stood STILL",
                animatedAfter ? "moved" : "stood STILL");
    if (!opened || !animatedBefore || !animatedAfter) {
        state.SkipWithError("the connection screen's animation was not seen running: the figure is not counted");
        return;
    }
    state.counters["animation_cpu_percent"] = percent;
    state.counters["animation_goal_percent"] = 5.0;
    kelvanto::bench::goals().measured(animationGoal, percent);
}

void BM_QuitToExit(benchmark::State& state)
{
    Setting setting;
    if (!setting.start(state))
        return;
    double total = 0.0, slowest = 0.0;
    int runs = 0;
    for (auto _ : state) {
        auto program = std::make_unique<RunningProgram>(setting);
        if (!program->secondsUntil(appStartedLine) || !program->secondsUntil(kitLoadedLine)) {
            state.SkipWithError("the program did not start within 30 s");
            return;
        }
        const auto seconds = program->quitAndTimeTheExit();
        if (!seconds) {
            state.SkipWithError("the program did not end within 30 s of being asked to quit, or logged no \"window closed\"");
            return;
        }
        state.SetIterationTime(*seconds);
        total += *seconds;
        slowest = std::max(slowest, *seconds);
        ++runs;
    }
    state.counters["window_closed_to_exit_s"] = total / runs;
    state.counters["slowest_s"] = slowest;
    state.counters["goal_s"] = 0.5;
    kelvanto::bench::goals().measured(exitGoal, total / runs);
}

BENCHMARK(BM_StartToPlayable)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleOnFreePlay)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ConnectionAnimation)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_QuitToExit)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kelvanto::bench::goals().declare({kitLoadedGoal, idleGoal, memoryGoal, animationGoal, exitGoal});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kelvanto::bench::goals().print();
    return 0;
}
