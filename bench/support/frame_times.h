#pragma once
// Times each painted frame of a benchmark loop and reports the median and 99th percentile as
// counters of the benchmark: of the wall time, and of the thread's own processor time, which
// leaves out the time other programs took the processor from it on a busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace kelvanto::bench {

class FrameTimes {
public:
    // Runs `paint` once, timed, and gives the time to the benchmark as the iteration's time.
    template <typename Paint> void time(benchmark::State& state, Paint&& paint)
    {
        const double cpuStart = threadCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        paint();
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuMilliseconds_.push_back(threadCpuMilliseconds() - cpuStart);
        state.SetIterationTime(seconds);
        milliseconds_.push_back(seconds * 1000.0);
    }

    // Sets the counters median_ms and p99_ms (wall time), cpu_median_ms and cpu_p99_ms.
    void report(benchmark::State& state)
    {
        if (milliseconds_.empty())
            return;
        state.counters["median_ms"] = percentile(milliseconds_, 0.5);
        state.counters["p99_ms"] = percentile(milliseconds_, 0.99);
        state.counters["cpu_median_ms"] = percentile(cpuMilliseconds_, 0.5);
        state.counters["cpu_p99_ms"] = percentile(cpuMilliseconds_, 0.99);
    }

    // The wall time per frame, once frames were timed.
    bool empty() const { return milliseconds_.empty(); }
    double medianMilliseconds() { return percentile(milliseconds_, 0.5); }
    double p99Milliseconds() { return percentile(milliseconds_, 0.99); }

private:
    static double threadCpuMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    }
    static double percentile(std::vector<double>& values, double p)
    {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
    }

    std::vector<double> milliseconds_;
    std::vector<double> cpuMilliseconds_;
};

}  // namespace kelvanto::bench
