#include "utils/platform/wake_lock_handler.h"

#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

void DesktopScreenWakeLock::setEnabled(bool keepScreenAwake)
{
    // Without a display connection (a headless run) there is no screen saver to hold off, and
    // JUCE's X11 call would dereference the missing connection.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;
    juce::Desktop::setScreenSaverEnabled(!keepScreenAwake);
}

WakeLockHandler& WakeLockHandler::shared()
{
    static DesktopScreenWakeLock desktopLock;
    static WakeLockHandler handler(runtime::taskScheduler(), desktopLock);
    return handler;
}

WakeLockHandler::WakeLockHandler(runtime::Scheduler& scheduler, ScreenWakeLock& wakeLock)
    : scheduler_(scheduler),
      wakeLock_(wakeLock)
{
}

WakeLockHandler::~WakeLockHandler()
{
    if (timer_)
        timer_->cancel();
}

void WakeLockHandler::updateWakeLock(bool anyDevice, bool playAlong)
{
    if (!anyDevice && !playAlong)
        return;
    const auto now = scheduler_.now();
    if (nextUpdate_ && *nextUpdate_ >= now)
        return;
    wakeLock_.setEnabled(true);
    if (timer_)
        timer_->cancel();
    nextUpdate_ = now + renewalInterval;
    timer_ = scheduler_.postAfter(releaseDelay, [this] {
        timer_.reset();
        wakeLock_.setEnabled(false);
    });
}

}  // namespace kelvanto
