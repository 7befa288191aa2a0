/*
 * Waits by polling: the caller's condition is tested between 2 ms runs of JUCE's dispatch loop, so
 * queued messages are handled while a test waits.
 */
#include "support/MessagePump.h"

#include "runtime/ManualScheduler.h"

#include <juce_events/juce_events.h>

namespace kelvanto::testing {

bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout.
    while (!done()) {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

bool pumpMessagesAndFramesUntil(runtime::ManualScheduler& clock, const std::function<bool()>& done, int timeoutMs)
{
    return pumpMessagesUntil([&] {
        // Each check moves the manual clock on by 16 ms, while timeoutMs still counts real time.
        clock.advance(runtime::Milliseconds(16));
        clock.frame();
        clock.runUntilIdle();
        return done();
    }, timeoutMs);
}

void pumpMessagesFor(int durationMs)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(durationMs);
}

}  // namespace kelvanto::testing
