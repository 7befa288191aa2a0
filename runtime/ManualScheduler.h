#pragma once
// A scheduler for tests: nothing runs until the test says so, and time moves only when the test
// advances it. Frames are explicit too. post and postAfter may be called from any thread (a
// worker posting its result); everything else, and the work itself, runs on the test's thread.

#include "Scheduler.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kelvanto::runtime {

class ManualScheduler final : public Scheduler {
public:
    void post(Work work) override;
    ScheduledWork postAfter(Milliseconds delay, Work work) override;
    ScheduledWork postAfterNextFrame(Work work) override;
    Milliseconds now() const override;
    ScheduledWork onEveryFrame(std::function<void(Milliseconds frameTime)> listener) override;

    // Runs posted work (and work that it posts) until none is left; delayed work waits.
    void runUntilIdle();
    // Moves the clock forward, running every delayed work that falls due, in due order.
    void advance(Milliseconds duration);
    // Draws one frame: frame listeners first, then the after-next-frame work, then runUntilIdle.
    void frame();

    size_t pendingDelayedCount() const;

private:
    struct Entry {
        std::shared_ptr<bool> cancelled;
        Work work;
    };

    // Guards the clock and the queues that other threads post to.
    mutable std::mutex mutex_;
    Milliseconds now_{0};
    uint64_t sequence_ = 0;
    std::vector<Work> ready_;
    std::map<std::pair<Milliseconds, uint64_t>, Entry> delayed_;
    std::vector<Entry> afterFrame_;
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(Milliseconds)>>> frameListeners_;
};

}  // namespace kelvanto::runtime
