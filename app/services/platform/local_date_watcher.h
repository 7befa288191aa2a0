#pragma once
// Tells when the local calendar date has changed. It looks at every whole minute of the wall
// clock and compares the date with the one it saw last, so a date change is noticed within a
// minute also when the machine slept through midnight (the scheduler's clock stops during sleep,
// so a timer set for midnight would fire far too late), or when the clock or zone was changed.

#include "runtime/Scheduler.h"
#include "utils/time/local_calendar.h"
#include "utils/time/wall_clock.h"

#include <functional>

namespace kelvanto::platform {

class LocalDateWatcher {
public:
    // Starts watching at once; `changed` runs on the scheduler's thread after each change.
    LocalDateWatcher(const WallClock& clock, runtime::Scheduler& scheduler, std::function<void()> changed);
    ~LocalDateWatcher();
    LocalDateWatcher(const LocalDateWatcher&) = delete;
    LocalDateWatcher& operator=(const LocalDateWatcher&) = delete;

    // The wait from `moment` to the next whole minute of the wall clock (at least 1 ms).
    static runtime::Milliseconds untilNextMinute(Instant moment);

private:
    void scheduleNextCheck();
    void check();

    const WallClock& clock_;
    runtime::Scheduler& scheduler_;
    std::function<void()> changed_;
    LocalDateTime lastSeen_;
    runtime::ScheduledWork next_;
};

}  // namespace kelvanto::platform
