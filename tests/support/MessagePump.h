#pragma once
// Runs the message thread's queue from a test until a condition holds or a deadline passes.

#include <functional>

namespace kelvanto::testing {

// Dispatches messages until `done` returns true; false when `timeoutMs` passed first.
bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Dispatches whatever arrives during `durationMs`.
void pumpMessagesFor(int durationMs);

}  // namespace kelvanto::testing
