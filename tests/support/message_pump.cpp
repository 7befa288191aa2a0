/*
 * Runs JUCE's message loop in 2 ms slices, asking a condition before each slice, until it holds or
 * real time runs out. The frame variants wrap that condition so that asking it also advances the
 * manual clock.
 */
#include "support/message_pump.h"

#include "runtime/ManualScheduler.h"
#include "support/sanitizer_slowdown.h"

#include <juce_events/juce_events.h>

namespace kelvanto::testing {
namespace {

// Dispatches messages until `done` returns true or `durationMs` of real time passed.
bool dispatchUntil(const std::function<bool()>& done, int durationMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(durationMs);
    while (!done()) {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

// One turn of the app's manual clock beside the real messages.
std::function<bool()> withFrames(runtime::ManualScheduler& clock, const std::function<bool()>& done)
{
    // Both captures are references, so the result must not outlive the calling expression. The
    // clock moves 16 ms per turn however long the turn really takes: ten turns make 160 ms.
    return [&clock, done] {
        clock.advance(runtime::Milliseconds(16));
        clock.frame();
        clock.runUntilIdle();
        return done();
    };
}

}  // namespace

bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    return dispatchUntil(done, generousMs(timeoutMs));
}

bool pumpMessagesAndFramesUntil(runtime::ManualScheduler& clock, const std::function<bool()>& done, int timeoutMs)
{
    return pumpMessagesUntil(withFrames(clock, done), timeoutMs);
}

void pumpMessagesAndFramesFor(runtime::ManualScheduler& clock, int durationMs)
{
    // Goes straight to dispatchUntil to bypass generousMs; the condition is never true, so only
    // time ends it.
    dispatchUntil(withFrames(clock, [] { return false; }), durationMs);
}

void pumpMessagesFor(int durationMs)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(durationMs);
}

}  // namespace kelvanto::testing
