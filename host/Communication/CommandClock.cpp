/*
 * Runs waits and time readings on the steady clock, so changing the wall clock does not stretch or
 * shorten a time-out.
 */
#include "Communication/CommandClock.h"

#include <chrono>

namespace {

class SystemCommandClock final : public CommandClock {
public:
    int64_t nowMs() const override
    {
        const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    }

    bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeUp, int64_t timeoutMs,
                 const std::function<bool()>& woken) override
    {
        // The predicate overload checks woken() again after a spurious wake-up and keeps the
        // original deadline.
        return wakeUp.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
    }
};

}  // namespace

CommandClock& CommandClock::system()
{
    static SystemCommandClock clock;
    return clock;
}
