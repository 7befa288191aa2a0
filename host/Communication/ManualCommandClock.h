#pragma once
// A command clock for tests: time moves only when the test advances it. A test first waits until
// the command threads are blocked on the clock with nothing to wake them (waitUntilBlocked), then
// advances time, so that every step has one defined outcome.

#include "Communication/CommandClock.h"

#include <atomic>
#include <vector>

class ManualCommandClock final : public CommandClock {
public:
    int64_t nowMs() const override { return now.load(); }

    bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeUp, int64_t timeoutMs,
                 const std::function<bool()>& woken) override;

    // Moves time forward; waits whose time-out has passed end within a millisecond.
    void advance(int64_t ms) { now += ms; }

    // Blocks the calling thread (for up to `realTimeoutMs` of real time) until exactly
    // `threadCount` threads wait on this clock, each with nothing left to wake it. False on
    // time-out.
    bool waitUntilBlocked(int threadCount, int realTimeoutMs = 5000);

private:
    struct Waiter {
        std::mutex* mutex;
        const std::function<bool()>* woken;
        int64_t deadline;
    };

    int blockedCount();

    std::atomic<int64_t> now{0};
    std::mutex waitersLock;
    std::vector<const Waiter*> waiters;
};
