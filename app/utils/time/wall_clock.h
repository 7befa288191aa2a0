#pragma once
// The wall clock: the current moment as calendar time (milliseconds since the Unix epoch). Kept
// apart from the scheduler's monotonic clock, which does not move while the machine sleeps and
// says nothing about the date.

#include <chrono>

namespace kelvanto::platform {

// A moment in time, to the millisecond.
using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual Instant now() const = 0;
};

// The machine's real-time clock.
class SystemWallClock final : public WallClock {
public:
    Instant now() const override;
};

// The app's one system clock.
const WallClock& systemWallClock();

// A clock that moves only when told to, for tests.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(Instant start)
        : now_(start)
    {
    }
    Instant now() const override { return now_; }
    void set(Instant moment) { now_ = moment; }
    void advance(std::chrono::milliseconds duration) { now_ += duration; }

private:
    Instant now_;
};

}  // namespace kelvanto::platform
