#pragma once
// While in scope, the program's engine is built under the JACK client name lock (see
// jack_client_name_lock.h): building it scans the JACK devices and opens the engine's own client,
// and a test program that starts the engine while another one opens a client on its own server
// would otherwise now and then find no audio device. Declare it before the engine starts.

#include "Interop/HostStartup.h"
#include "Interop/UserActionHandler.h"
#include "support/jack_client_name_lock.h"

#include <memory>

namespace kelvanto::testing {

struct EngineBuiltUnderJackLock {
    EngineBuiltUnderJackLock()
    {
        HostStartup::setEngineFactoryForTesting([]() -> std::unique_ptr<EngineCommands> {
            const JackClientNameLock lock;
            return std::make_unique<UserActionHandler>();
        });
    }
    ~EngineBuiltUnderJackLock() { HostStartup::setEngineFactoryForTesting({}); }
    EngineBuiltUnderJackLock(const EngineBuiltUnderJackLock&) = delete;
    EngineBuiltUnderJackLock& operator=(const EngineBuiltUnderJackLock&) = delete;
};

}  // namespace kelvanto::testing
