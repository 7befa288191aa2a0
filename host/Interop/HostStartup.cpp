#include "Interop/HostStartup.h"

#include "Interop/UserActionHandler.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace HostStartup {
namespace {

// The engine, deliberately never destroyed: it lives until the process ends, past JUCE's
// shutdown. Commands read it only once `setup` says it is complete.
std::atomic<EngineCommands*> userActionHandler{nullptr};
std::atomic<bool> setup{false};
std::atomic<bool> startupQueued{false};
EngineFactory engineFactory;

std::unique_ptr<EngineCommands> makeEngine()
{
    if (engineFactory)
        return engineFactory();
    return std::make_unique<UserActionHandler>();
}

void runStartupTask()
{
    juce::MessageManager::getInstance();
    EngineCommands* engine = makeEngine().release();
    userActionHandler.store(engine, std::memory_order_release);
    juce::Logger::writeToLog("engine built");
    engine->performHandshake();
    engine->requestSensors();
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
    if (startupQueued.exchange(true))
        return;
    juce::MessageManager::callAsync(runStartupTask);
}

void setEngineFactoryForTesting(EngineFactory factory) { engineFactory = std::move(factory); }

void resetForTesting()
{
    setup.store(false);
    startupQueued.store(false);
    delete userActionHandler.exchange(nullptr);
}

}  // namespace HostStartup
