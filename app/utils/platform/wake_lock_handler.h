#pragma once
// Keeps the computer's screen awake while the drums are in use: while devices are connected (or a
// song is being played along) and something keeps calling, the lock is renewed at most once a
// minute and released 600 s after the last renewal. Everything runs on the message thread.

#include "runtime/Scheduler.h"

#include <optional>

namespace kelvanto {

// The platform's screen wake lock.
class ScreenWakeLock {
public:
    virtual ~ScreenWakeLock() = default;
    virtual void setEnabled(bool keepScreenAwake) = 0;
};

// The desktop's switch: JUCE's screen-saver inhibition.
class DesktopScreenWakeLock final : public ScreenWakeLock {
public:
    void setEnabled(bool keepScreenAwake) override;
};

class WakeLockHandler {
public:
    static constexpr runtime::Milliseconds renewalInterval{60'000};
    static constexpr runtime::Milliseconds releaseDelay{600'000};

    // The app-wide handler on the desktop's wake lock and the task scheduler.
    static WakeLockHandler& shared();

    // `scheduler` gives the clock and the release timer; both must outlive the handler.
    WakeLockHandler(runtime::Scheduler& scheduler, ScreenWakeLock& wakeLock);
    ~WakeLockHandler();
    WakeLockHandler(const WakeLockHandler&) = delete;
    WakeLockHandler& operator=(const WakeLockHandler&) = delete;

    // Called by the sensors holder with whether it lists any device and its play-along flag, after
    // every device report and on every note the free play pane plays.
    void updateWakeLock(bool anyDevice, bool playAlong);

    bool isReleaseTimerRunning() const { return timer_.has_value(); }

private:
    runtime::Scheduler& scheduler_;
    ScreenWakeLock& wakeLock_;
    std::optional<runtime::ScheduledWork> timer_;
    std::optional<runtime::Milliseconds> nextUpdate_;
};

}  // namespace kelvanto
