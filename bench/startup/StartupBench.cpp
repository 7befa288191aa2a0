// startup_bench: the real program from process start to its first painted frame and to the
// built-in kit loaded in the sampler (the host's drum kit report of 1.0), on a private virtual
// display and a headless JACK server, with a warm file cache (one run before the measured ones).
#include "support/JackDummyServer.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstdio>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* firstFrameLine = "first frame of the app painted";
constexpr const char* kitLoadedLine = "the host has loaded the drum kit";

// A virtual display of our own for the program's window.
class PrivateDisplay {
public:
    bool start()
    {
        const auto fileOfNumber = folder_.getChildFile("display");
        folder_.createDirectory();
        const auto command = "Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>'" + fileOfNumber.getFullPathName() + "' >/dev/null 2>&1 & echo $!";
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
    juce::File folder_ = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-bench-x-" + juce::Uuid().toString());
    int pid_ = 0;
};

struct Times {
    std::optional<double> firstFrame, kitLoaded;  // seconds after the start
};

// Starts the program and reads its log until both lines appeared (or it ended), then stops it.
Times runOnce(const juce::File& program)
{
    Times times;
    juce::ChildProcess process;
    const auto started = Clock::now();
    if (!process.start(juce::StringArray{program.getFullPathName()}, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return times;
    juce::String pending;
    char buffer[1];
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    // A program that stops writing before both lines came is stopped after 30 s.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        while (!finished && seconds() < 30.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!finished)
            process.kill();
    });
    while (!(times.firstFrame && times.kitLoaded)) {
        // One byte at a time: JUCE reads the pipe with fread, which waits for a whole buffer.
        const int read = process.readProcessOutput(buffer, 1);
        if (read <= 0)
            break;
        pending += juce::String::fromUTF8(buffer, read);
        if (!times.firstFrame && pending.contains(firstFrameLine))
            times.firstFrame = seconds();
        if (!times.kitLoaded && pending.contains(kitLoadedLine))
            times.kitLoaded = seconds();
    }
    finished = true;
    watchdog.join();
    process.kill();
    process.waitForProcessToFinish(5000);
    return times;
}

void BM_StartToPlayable(benchmark::State& state)
{
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("Kelvanto");
    kelvanto::testing::JackDummyServer jack;
    PrivateDisplay display;
    if (!program.existsAsFile() || !jack.start() || !display.start()) {
        state.SkipWithError("needs build/bin/Kelvanto, jackd and Xvfb");
        return;
    }
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-bench-" + juce::Uuid().toString());
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        ::setenv(variable, home.getChildFile(variable).getFullPathName().toRawUTF8(), 1);
    runOnce(program);  // creates the database and warms the file cache

    double firstFrameTotal = 0.0, kitLoadedTotal = 0.0, slowestKit = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto times = runOnce(program);
        if (!times.firstFrame || !times.kitLoaded) {
            state.SkipWithError("the program did not report its first frame and the loaded kit within 30 s");
            break;
        }
        state.SetIterationTime(*times.kitLoaded);
        firstFrameTotal += *times.firstFrame;
        kitLoadedTotal += *times.kitLoaded;
        slowestKit = std::max(slowestKit, *times.kitLoaded);
        ++runs;
    }
    if (runs > 0) {
        state.counters["first_frame_s"] = firstFrameTotal / runs;
        state.counters["kit_loaded_s"] = kitLoadedTotal / runs;
        state.counters["slowest_kit_loaded_s"] = slowestKit;
        state.counters["goal_s"] = 1.5;
    }
    home.deleteRecursively();
}

BENCHMARK(BM_StartToPlayable)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
