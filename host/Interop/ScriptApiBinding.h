#pragma once
// The host's binding of the runtime API: the entry points taken from the table that the app
// library hands to InitializeScriptApi, and the app library's message port. Engine threads post
// their events through here.

#include "runtime/PortMessage.h"

#include <atomic>
#include <cstdint>

namespace ScriptApiBinding {

constexpr int64_t noPort = -1;

// Binds the entry points by name. 0 on success; -1 when the table is missing or its major
// version is not the one this host speaks (an entry missing from the table stays unbound).
intptr_t initialize(const void* apiData);

void setMessagePort(int64_t port);
int64_t messagePort();

// Posts one message to the app library's port. Nothing happens while no port is set or the
// posting entry point is unbound. Callable from any thread.
void post(const kelvanto::runtime::PortMessage& message);

// Back to the state of a fresh process (no port, nothing bound).
void resetForTesting();

}  // namespace ScriptApiBinding
