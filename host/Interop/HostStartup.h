#pragma once
// The process-wide engine state behind the exported functions: the one engine owner, the
// "set up" flag that every command reads first, and the start-up task that builds the engine
// on the message thread once the app library has handed over its port.

#include "Interop/EngineCommands.h"

#include <functional>
#include <memory>

namespace HostStartup {

// Builds the engine owner; the program's factory makes a UserActionHandler.
using EngineFactory = std::function<std::unique_ptr<EngineCommands>()>;

// The engine once set-up has finished, else null. Safe to call from any thread: a caller that
// sees the engine sees it fully built.
EngineCommands* engineIfSetUp();

// Queues the start-up task on the message thread (once per process; later calls do nothing).
void queueStartupTask();

// Ends the engine on the message thread: its audio device closes (which joins the JACK client's
// threads) and its loader threads and timers stop. The engine's threads post to the message
// manager, so the program calls this on its way out, before JUCE deletes that manager. Commands
// and a start-up task that arrive or run later find no engine and do nothing.
void endEngine();

// Tests build a recording engine instead, and start from a fresh process state.
void setEngineFactoryForTesting(EngineFactory factory);
void resetForTesting();

}  // namespace HostStartup
