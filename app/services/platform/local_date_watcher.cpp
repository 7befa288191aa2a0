/*
 * Runs a chain of one-shot timers: each check stores the date it saw, schedules the next check and
 * then reports a change, until the destructor cancels the pending one.
 */
#include "services/platform/local_date_watcher.h"

#include <algorithm>

namespace kelvanto::platform {

LocalDateWatcher::LocalDateWatcher(const WallClock& clock, runtime::Scheduler& scheduler, std::function<void()> changed)
    : clock_(clock),
      scheduler_(scheduler),
      changed_(std::move(changed)),
      lastSeen_(localDateTime(clock.now()))
{
    scheduleNextCheck();
}

LocalDateWatcher::~LocalDateWatcher()
{
    next_.cancel();
}

runtime::Milliseconds LocalDateWatcher::untilNextMinute(Instant moment)
{
    constexpr std::int64_t minute = 60'000;
    // The second modulo keeps the result within 0 to 59'999 also for moments before the epoch: -1
    // becomes 59'999, a wait of 1 ms, while 0 waits the full 60'000.
    const std::int64_t intoMinute = ((moment.time_since_epoch().count() % minute) + minute) % minute;
    return runtime::Milliseconds{std::max<std::int64_t>(1, minute - intoMinute)};
}

void LocalDateWatcher::scheduleNextCheck()
{
    next_ = scheduler_.postAfter(untilNextMinute(clock_.now()), [this] { check(); });
}

void LocalDateWatcher::check()
{
    followSystemTimeZone();
    const LocalDateTime now = localDateTime(clock_.now());
    const bool dateChanged = !now.isSameDate(lastSeen_);
    lastSeen_ = now;
    // Scheduled before the callback runs, so an exception from changed_ does not end the chain.
    scheduleNextCheck();
    if (dateChanged)
        changed_();
}

}  // namespace kelvanto::platform
