#include "Communication/DeviceCommHandler.h"
#include "runtime/Log.h"

#include "Communication/SysexHandler.h"

#include <algorithm>

juce::CriticalSection DeviceCommHandler::s_threadLock;
juce::Array<DeviceCommHandler*> DeviceCommHandler::s_instanceList;
int DeviceCommHandler::s_threadCount = 0;
bool DeviceCommHandler::s_isCleaned = false;

DeviceCommHandler::DeviceCommHandler(SysexHandler& handler, const juce::String& name, CommandClock& clockToUse)
    : juce::Thread(name),
      sysexHandler(handler),
      clock(clockToUse)
{
    juce::Thread::addListener(this);
    const juce::ScopedLock lock(s_threadLock);
    s_instanceList.add(this);
}

DeviceCommHandler::~DeviceCommHandler()
{
    // Normally the thread has long ended; after a shutdown time-out it may still be running.
    requestStop(false);
    waitForThreadToExit(-1);
    juce::Thread::removeListener(this);
    cancelPendingUpdate();
}

void DeviceCommHandler::sendConfigRequest(std::unique_ptr<ConfigRequest> request)
{
    if (request == nullptr)
        return;
    startCommThreadLazily();
    {
        const std::lock_guard<std::mutex> lock(queueLock);
        queue.push_back(std::move(request));
    }
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        wakePending = true;
    }
    wakeUp.notify_all();
}

void DeviceCommHandler::startCommThreadLazily()
{
    const std::lock_guard<std::mutex> lock(startLock);
    if (threadStarted || isStopping())
        return;  // a stopped handler (its device gone, or every thread shut down) never starts
    threadStarted = true;
    if (!startThread())
        kelvanto::log::error("DeviceCommHandler could not start the command thread of " + getThreadName());
}

void DeviceCommHandler::signalGotResponse(uint8_t replyId)
{
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        if (!awaitingReply || !ConfigRequest::isAnsweredBy(currentType, replyId))
            return;
        awaitingReply = false;
    }
    wakeUp.notify_all();
}

ConfigRequest::ConfigType DeviceCommHandler::getCurrentConfigType() const
{
    const std::lock_guard<std::mutex> lock(stateLock);
    return currentType;
}

bool DeviceCommHandler::stopOrExitRequested() const
{
    return stopRequested || threadShouldExit();
}

bool DeviceCommHandler::isStopping() const
{
    const std::lock_guard<std::mutex> lock(stateLock);
    return stopOrExitRequested();
}

void DeviceCommHandler::requestStop(bool tidyWhenFinishedToUse)
{
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        stopRequested = true;
        tidyWhenFinished = tidyWhenFinished || tidyWhenFinishedToUse;
    }
    wakeUp.notify_all();
}

void DeviceCommHandler::exitSignalSent()
{
    // Take the lock so that the thread is either before its check or inside its wait.
    {
        const std::lock_guard<std::mutex> lock(stateLock);
    }
    wakeUp.notify_all();
}

void DeviceCommHandler::stopOrDelete()
{
    if (!threadStarted) {
        tidy();
        return;
    }
    if (juce::Thread::getCurrentThreadId() == getThreadId()) {
        // Called from the command thread itself (a send or time-out report that ended the
        // device): the thread schedules the deletion once its loop has ended.
        requestStop(true);
        markReleased(false);
        return;
    }
    requestStop(false);
    waitForThreadToExit(-1);
    // The last use of this object on this thread: the message thread may delete it any time now.
    markReleased(true);
}

void DeviceCommHandler::markReleased(bool scheduleTidy)
{
    // Under the class lock, which tidy() and the shutdown take before they delete.
    const juce::ScopedLock lock(s_threadLock);
    releasedByOwner = true;
    if (scheduleTidy)
        triggerAsyncUpdate();
}

void DeviceCommHandler::run()
{
    {
        const juce::ScopedLock lock(s_threadLock);
        ++s_threadCount;
    }

    while (!isStopping()) {
        {
            std::unique_lock<std::mutex> lock(stateLock);
            clock.waitFor(lock, wakeUp, idleWaitMs, [this] { return wakePending || stopOrExitRequested(); });
            wakePending = false;
        }
        sendQueuedRequests();
    }

    {
        const std::lock_guard<std::mutex> lock(queueLock);
        queue.clear();
    }
    bool scheduleTidy = false;
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        scheduleTidy = tidyWhenFinished;
    }
    {
        const juce::ScopedLock lock(s_threadLock);
        --s_threadCount;
    }
    if (scheduleTidy)
        triggerAsyncUpdate();
}

std::unique_ptr<ConfigRequest> DeviceCommHandler::takeNextRequest()
{
    const std::lock_guard<std::mutex> lock(queueLock);
    if (queue.empty())
        return nullptr;
    auto request = std::move(queue.front());
    queue.pop_front();
    return request;
}

void DeviceCommHandler::sendQueuedRequests()
{
    while (!isStopping()) {
        const auto request = takeNextRequest();
        if (request == nullptr)
            return;
        const auto type = request->getConfigType();

        std::unique_lock<std::mutex> lock(stateLock);
        awaitingReply = true;
        currentType = type;
        const int sent = request->sendCommand(&sysexHandler);
        const bool timedOut = sent >= 0 && ConfigRequest::hasResponse(type) && waitForReply(lock);
        awaitingReply = false;
        currentType = ConfigRequest::noRequest;
        lock.unlock();

        if (timedOut)
            sysexHandler.handleSysexTimeout();
    }
}

bool DeviceCommHandler::waitForReply(std::unique_lock<std::mutex>& lock)
{
    const int64_t deadline = clock.nowMs() + replyTimeoutMs;
    while (awaitingReply) {
        if (stopOrExitRequested())
            return false;
        const int64_t now = clock.nowMs();
        if (now >= deadline)
            return true;
        clock.waitFor(lock, wakeUp, std::min<int64_t>(replyPollMs, deadline - now),
                      [this] { return !awaitingReply || stopOrExitRequested(); });
    }
    return false;
}

void DeviceCommHandler::handleAsyncUpdate()
{
    tidy();
}

void DeviceCommHandler::tidy()
{
    {
        const juce::ScopedLock lock(s_threadLock);
        s_instanceList.removeFirstMatchingValue(this);
    }
    delete this;
}

bool DeviceCommHandler::hasBeenCleaned()
{
    const juce::ScopedLock lock(s_threadLock);
    return s_isCleaned;
}

int DeviceCommHandler::getNumInstances()
{
    const juce::ScopedLock lock(s_threadLock);
    return s_instanceList.size();
}

void DeviceCommHandler::cleanUpDeviceCommHandlers(int timeoutMs)
{
    // Every handler stops; those never started will not start any more.
    juce::Array<DeviceCommHandler*> unstartedAndReleased;
    {
        const juce::ScopedLock lock(s_threadLock);
        s_isCleaned = true;
        for (auto* handler : s_instanceList) {
            handler->requestStop(false);
            if (!handler->threadStarted && handler->releasedByOwner)
                unstartedAndReleased.add(handler);
        }
    }
    for (auto* handler : unstartedAndReleased)
        handler->tidy();

    const auto start = juce::Time::getMillisecondCounter();
    for (;;) {
        {
            const juce::ScopedLock lock(s_threadLock);
            if (s_threadCount == 0)
                break;
        }
        if (juce::Time::getMillisecondCounter() - start >= static_cast<juce::uint32>(timeoutMs))
            break;
        juce::Thread::sleep(100);
    }

    // Deleted here only when their device record has let go of them (they were waiting for the
    // message thread to delete them); a handler a live record still holds stays, stopped, until
    // the record's stopOrDelete().
    juce::Array<DeviceCommHandler*> released;
    {
        const juce::ScopedLock lock(s_threadLock);
        for (auto* handler : s_instanceList)
            if (handler->releasedByOwner)
                released.add(handler);
        for (auto* handler : released)
            s_instanceList.removeFirstMatchingValue(handler);
    }
    for (auto* handler : released)
        delete handler;
}
