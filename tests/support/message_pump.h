#pragma once
// Runs the message thread's queue from a test until a condition holds or a deadline passes.

#include <functional>

namespace kelvanto::runtime {
class ManualScheduler;
}

namespace kelvanto::testing {

// Dispatches messages until `done` returns true; false when `timeoutMs` passed first (stretched in
// a sanitizer build, see sanitizer_slowdown.h).
bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The same while the app's manual clock runs beside the real messages: each turn moves the clock
// on by one 16 ms frame, draws the frame and runs what fell due, then asks `done`.
bool pumpMessagesAndFramesUntil(runtime::ManualScheduler& clock, const std::function<bool()>& done, int timeoutMs);

// The same turns for `durationMs` of real time. A duration, not a bound: never stretched, since
// the frames it draws move the app's clock on (toasts expire, animations end).
void pumpMessagesAndFramesFor(runtime::ManualScheduler& clock, int durationMs);

// Dispatches whatever arrives during `durationMs`.
void pumpMessagesFor(int durationMs);

}  // namespace kelvanto::testing
