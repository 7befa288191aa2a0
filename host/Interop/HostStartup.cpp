/*
 * Builds one engine on the message thread and publishes it to other threads through atomics. The
 * pointer is stored first and the flag last, and readers check them in the opposite order.
 */
#include "Interop/HostStartup.h"

#include "Interop/UserActionHandler.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace HostStartup {
namespace {

// The engine, from the start-up task until endEngine. Commands read it only once `setup` says
// it is complete.
std::atomic<EngineCommands*> userActionHandler{nullptr};
std::atomic<bool> setup{false};
std::atomic<bool> startupQueued{false};
// Set by endEngine: a start-up task still queued then builds nothing.
std::atomic<bool> ended{false};
// Not atomic, so it must be set before the start-up task can run.
EngineFactory engineFactory;

std::unique_ptr<EngineCommands> makeEngine()
{
    if (engineFactory)
        return engineFactory();
    return std::make_unique<UserActionHandler>();
}

void runStartupTask()
{
    if (ended.load(std::memory_order_acquire))
        return;
    juce::MessageManager::getInstance();
    EngineCommands* engine = makeEngine().release();
    userActionHandler.store(engine, std::memory_order_release);
    juce::Logger::writeToLog("engine built");
    engine->performHandshake();
    engine->requestSensors();
    // Stored last, so engineIfSetUp still returns null during the handshake and sensor request
    // above; the release pairs with its acquire.
    setup.store(true, std::memory_order_release);
}

}  // namespace

EngineCommands* engineIfSetUp()
{
    if (!setup.load(std::memory_order_acquire))
        return nullptr;
    return userActionHandler.load(std::memory_order_acquire);
}

void queueStartupTask()
{
    // Of several concurrent callers, exactly one gets false from the exchange and queues the task.
    if (startupQueued.exchange(true))
        return;
    juce::MessageManager::callAsync(runStartupTask);
}

void setEngineFactoryForTesting(EngineFactory factory)
{
    engineFactory = std::move(factory);
}

void endEngine()
{
    ended.store(true, std::memory_order_release);
    setup.store(false, std::memory_order_release);
    // The flag is already down, so new lookups find nothing; a second call exchanges null for null
    // and deletes nothing.
    delete userActionHandler.exchange(nullptr, std::memory_order_acq_rel);
}

void resetForTesting()
{
    endEngine();
    // Must follow endEngine, which sets this flag again.
    ended.store(false);
    startupQueued.store(false);
}

}  // namespace HostStartup
