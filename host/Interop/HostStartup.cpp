#include "Interop/HostStartup.h"

#include "Interop/UserActionHandler.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace HostStartup {
namespace {

// Deliberately never destroyed: the engine lives until the process ends, past JUCE's shutdown.
EngineCommands* userActionHandler = nullptr;
std::atomic<EngineCommands*> publishedEngine{nullptr};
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
    userActionHandler = makeEngine().release();
    publishedEngine.store(userActionHandler, std::memory_order_release);
    juce::Logger::writeToLog("engine built");
    userActionHandler->performHandshake();
    userActionHandler->requestSensors();
    setup.store(true, std::memory_order_release);
}

}  // namespace

EngineCommands* engineIfSetUp()
{
    if (!setup.load(std::memory_order_acquire))
        return nullptr;
    return publishedEngine.load(std::memory_order_acquire);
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
    publishedEngine.store(nullptr);
    startupQueued.store(false);
    delete userActionHandler;
    userActionHandler = nullptr;
}

}  // namespace HostStartup
