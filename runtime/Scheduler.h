#pragma once
// Where the app library's work runs: everything the app does is posted to one thread (the
// message thread) through this interface, so tests can swap in a manual clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace kelvanto::runtime {

using Milliseconds = std::chrono::milliseconds;

// A posted piece of work. It always runs on the scheduler's thread.
using Work = std::function<void()>;

// Cancels a delayed or frame-bound piece of work that has not run yet. Destroying the handle
// does not cancel; call cancel().
class ScheduledWork {
public:
    ScheduledWork() = default;
    explicit ScheduledWork(std::shared_ptr<bool> cancelled)
        : cancelled_(std::move(cancelled))
    {
    }
    void cancel()
    {
        if (cancelled_)
            *cancelled_ = true;
    }
    bool isCancelled() const { return cancelled_ && *cancelled_; }

private:
    std::shared_ptr<bool> cancelled_;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs the work later on the scheduler's thread, after the work posted before it.
    virtual void post(Work work) = 0;
    // Runs the work once the delay has passed.
    virtual ScheduledWork postAfter(Milliseconds delay, Work work) = 0;
    // Runs the work after the next frame has been drawn (the frame tick).
    virtual ScheduledWork postAfterNextFrame(Work work) = 0;
    // Milliseconds on the scheduler's monotonic clock.
    virtual Milliseconds now() const = 0;
    // The same clock with the fractions of a millisecond it has, for what is timed finer than a
    // millisecond (when a stroke arrived on the running song).
    virtual double nowMilliseconds() const { return static_cast<double>(now().count()); }
    // Calls the listener once per frame until the returned handle is cancelled.
    virtual ScheduledWork onEveryFrame(std::function<void(Milliseconds frameTime)> listener) = 0;
};

}  // namespace kelvanto::runtime
