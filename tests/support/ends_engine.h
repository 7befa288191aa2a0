#pragma once
// Ends the program's engine when a test's scope closes, before what it uses: the app's port, the
// sensor, the MIDI backend and the JACK server declared ahead of it, and JUCE's message manager,
// which the engine's threads post to until they end. What they handed to the message thread on
// the way (device records let go of there) is run before the scope closes. Without it the engine
// runs on into the process's exit and can crash it there.

#include "Interop/HostStartup.h"
#include "support/message_pump.h"

namespace kelvanto::testing {

inline void endProgramEngine()
{
    HostStartup::resetForTesting();
    pumpMessagesFor(50);
}

struct EndsEngine {
    EndsEngine() = default;
    EndsEngine(const EndsEngine&) = delete;
    EndsEngine& operator=(const EndsEngine&) = delete;
    ~EndsEngine() { endProgramEngine(); }
};

}  // namespace kelvanto::testing
