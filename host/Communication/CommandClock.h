#pragma once
// The time source of the device command threads. The program uses the system's steady clock;
// tests use ManualCommandClock so that reply waits and time-outs can be driven step by step.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CommandClock {
public:
    virtual ~CommandClock() = default;

    // Milliseconds on this clock; only differences matter.
    virtual int64_t nowMs() const = 0;

    // Called with `lock` held: waits on `wakeUp` until `woken()` returns true or `timeoutMs`
    // have passed on this clock. Returns woken(). `woken` is evaluated with `lock` held.
    virtual bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeUp, int64_t timeoutMs,
                         const std::function<bool()>& woken) = 0;

    // The steady system clock, shared by every command thread of the program.
    static CommandClock& system();
};
