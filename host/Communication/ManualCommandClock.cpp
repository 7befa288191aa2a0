#include "Communication/ManualCommandClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// How often a waiting thread looks at the manual time: advance() does not need to know the
// waiters' condition variables, so a waiter can never be notified after it has gone.
constexpr auto pollInterval = std::chrono::milliseconds(1);

}  // namespace

bool ManualCommandClock::waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeUp, int64_t timeoutMs,
                                 const std::function<bool()>& woken)
{
    const Waiter self{lock.mutex(), &woken, nowMs() + timeoutMs};
    {
        const std::lock_guard<std::mutex> guard(waitersLock);
        waiters.push_back(&self);
    }
    while (!woken() && nowMs() < self.deadline)
        wakeUp.wait_for(lock, pollInterval);
    {
        const std::lock_guard<std::mutex> guard(waitersLock);
        waiters.erase(std::find(waiters.begin(), waiters.end(), &self));
    }
    return woken();
}

int ManualCommandClock::blockedCount()
{
    const std::lock_guard<std::mutex> guard(waitersLock);
    int blocked = 0;
    for (const auto* waiter : waiters) {
        // A waiter holds its mutex only while it looks at its condition; one that holds it now
        // is not blocked. try_lock keeps this free of lock-order cycles with waitFor.
        std::unique_lock<std::mutex> waiterLock(*waiter->mutex, std::try_to_lock);
        if (waiterLock.owns_lock() && !(*waiter->woken)() && nowMs() < waiter->deadline)
            ++blocked;
    }
    return blocked;
}

bool ManualCommandClock::waitUntilBlocked(int threadCount, int realTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    // Two looks a few polls apart, so a waiter caught between its checks is not taken as blocked.
    int stableLooks = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        stableLooks = blockedCount() == threadCount ? stableLooks + 1 : 0;
        if (stableLooks >= 2)
            return true;
        std::this_thread::sleep_for(pollInterval * 3);
    }
    return false;
}
