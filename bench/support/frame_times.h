#pragma once
// Times each painted frame of a benchmark loop and reports the median and 99th percentile as
// counters of the benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kelvanto::bench {

class FrameTimes {
public:
    // Runs `paint` once, timed, and gives the time to the benchmark as the iteration's time.
    template <typename Paint>
    void time(benchmark::State& state, Paint&& paint)
    {
        const auto start = std::chrono::steady_clock::now();
        paint();
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        milliseconds_.push_back(seconds * 1000.0);
    }

    // Sets the counters median_ms and p99_ms.
    void report(benchmark::State& state)
    {
        if (milliseconds_.empty())
            return;
        std::sort(milliseconds_.begin(), milliseconds_.end());
        const auto percentile = [&](double p) {
            return milliseconds_[std::min(milliseconds_.size() - 1, static_cast<size_t>(p * static_cast<double>(milliseconds_.size())))];
        };
        state.counters["median_ms"] = percentile(0.5);
        state.counters["p99_ms"] = percentile(0.99);
    }

private:
    std::vector<double> milliseconds_;
};

}  // namespace kelvanto::bench
