#pragma once
// Threads that keep cores busy until the load is destroyed: a fixed load that a benchmark makes
// itself, so that its figures under load compare across machines and runs.

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace kelvanto::bench {

class BackgroundLoad {
public:
    explicit BackgroundLoad(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this] {
                double x = 1.0;
                while (!stop_.load(std::memory_order_relaxed))
                    x = std::sqrt(x + 1.0);
                sink_.store(x, std::memory_order_relaxed);
            });
    }
    ~BackgroundLoad()
    {
        stop_ = true;
        for (auto& worker : workers_)
            worker.join();
    }
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    size_t threads() const { return workers_.size(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> sink_{0.0};
    std::vector<std::thread> workers_;
};

}  // namespace kelvanto::bench
