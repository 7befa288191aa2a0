#include "ManualScheduler.h"

#include <algorithm>

namespace kelvanto::runtime {

void ManualScheduler::post(Work work) { ready_.push_back(std::move(work)); }

ScheduledWork ManualScheduler::postAfter(Milliseconds delay, Work work)
{
    auto cancelled = std::make_shared<bool>(false);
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

void ManualScheduler::runUntilIdle()
{
    while (!ready_.empty()) {
        std::vector<Work> batch;
        batch.swap(ready_);
        for (auto& work : batch)
            work();
    }
}

void ManualScheduler::advance(Milliseconds duration)
{
    const Milliseconds target = now_ + duration;
    runUntilIdle();
    while (!delayed_.empty() && delayed_.begin()->first.first <= target) {
        auto node = delayed_.extract(delayed_.begin());
        now_ = node.key().first;
        if (!*node.mapped().cancelled)
            node.mapped().work();
        runUntilIdle();
    }
    now_ = target;
}

void ManualScheduler::frame()
{
    std::erase_if(frameListeners_, [](const auto& l) { return *l.first; });
    auto listeners = frameListeners_;
    for (auto& [cancelled, listener] : listeners)
        if (!*cancelled)
            listener(now_);
    std::vector<Entry> due;
    due.swap(afterFrame_);
    for (auto& entry : due)
        if (!*entry.cancelled)
            entry.work();
    runUntilIdle();
}

size_t ManualScheduler::pendingDelayedCount() const
{
    return static_cast<size_t>(std::count_if(delayed_.begin(), delayed_.end(), [](const auto& e) { return !*e.second.cancelled; }));
}

}  // namespace kelvanto::runtime
