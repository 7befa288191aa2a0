/*
 * Holds ready, delayed and frame work in separate queues and runs it on the thread that calls
 * runUntilIdle, advance or frame. advance steps the clock through the due times and drains the
 * ready queue after each; frame drains it once at its end. Cancelling only sets a shared flag, so
 * a cancelled entry stays in its queue and is skipped or dropped when its turn comes.
 */
#include "ManualScheduler.h"

#include <algorithm>

namespace kelvanto::runtime {

void ManualScheduler::post(Work work)
{
    const std::lock_guard lock(mutex_);
    ready_.push_back(std::move(work));
}

ScheduledWork ManualScheduler::postAfter(Milliseconds delay, Work work)
{
    auto cancelled = std::make_shared<bool>(false);
    const std::lock_guard lock(mutex_);
    // The sequence number breaks ties, so two entries due at 50 ms run in posting order. A
    // negative delay counts as zero.
    delayed_.emplace(std::make_pair(now_ + std::max(delay, Milliseconds(0)), sequence_++), Entry{cancelled, std::move(work)});
    return ScheduledWork(cancelled);
}

ScheduledWork ManualScheduler::postAfterNextFrame(Work work)
{
    auto cancelled = std::make_shared<bool>(false);
    afterFrame_.push_back({cancelled, std::move(work)});
    return ScheduledWork(cancelled);
}

ScheduledWork ManualScheduler::onEveryFrame(std::function<void(Milliseconds)> listener)
{
    auto cancelled = std::make_shared<bool>(false);
    frameListeners_.emplace_back(cancelled, std::move(listener));
    return ScheduledWork(cancelled);
}

Milliseconds ManualScheduler::now() const
{
    const std::lock_guard lock(mutex_);
    return now_;
}

void ManualScheduler::runUntilIdle()
{
    // The work runs outside the lock: it may post more.
    for (;;) {
        std::vector<Work> batch;
        {
            const std::lock_guard lock(mutex_);
            if (ready_.empty())
                return;
            // Work posted by this batch lands in the emptied ready_ and runs in the next round.
            batch.swap(ready_);
        }
        for (auto& work : batch)
            work();
    }
}

void ManualScheduler::advance(Milliseconds duration)
{
    const Milliseconds target = now() + duration;
    runUntilIdle();
    for (;;) {
        Entry due;
        {
            const std::lock_guard lock(mutex_);
            if (delayed_.empty() || delayed_.begin()->first.first > target)
                break;
            auto node = delayed_.extract(delayed_.begin());
            // The clock shows the due time while the work runs. In advance(50) from 0, work due at
            // 30 that calls postAfter(10) gets a due time of 40 and still runs in this call.
            now_ = node.key().first;
            due = std::move(node.mapped());
        }
        if (!*due.cancelled)
            due.work();
        runUntilIdle();
    }
    const std::lock_guard lock(mutex_);
    now_ = target;
}

void ManualScheduler::frame()
{
    std::erase_if(frameListeners_, [](const auto& l) { return *l.first; });
    // A listener may add another while it runs, which would invalidate the loop over
    // frameListeners_; the new one first runs in the next frame.
    auto listeners = frameListeners_;
    for (auto& [cancelled, listener] : listeners)
        if (!*cancelled)
            listener(now());
    std::vector<Entry> due;
    // Work that asks for another frame goes into the emptied queue and waits for the next call.
    due.swap(afterFrame_);
    for (auto& entry : due)
        if (!*entry.cancelled)
            entry.work();
    runUntilIdle();
}

size_t ManualScheduler::pendingDelayedCount() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(delayed_.begin(), delayed_.end(), [](const auto& e) { return !*e.second.cancelled; }));
}

}  // namespace kelvanto::runtime
