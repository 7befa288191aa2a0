#pragma once
// The command thread of one device: it sends the device's requests through its System Exclusive
// handler one at a time and, for a request that gets a reply, waits up to 500 ms for it before it
// sends the next. An expired wait is reported through the handler (handleSysexTimeout) once,
// with no retry. The device record tells the thread which reply has come (signalGotResponse);
// only a reply of the pending request's kind, or an error reply, ends the wait.
//
// A request is sent with the reply lock held (so that a reply arriving at once is not missed):
// the sender's sendSysexData must not call signalGotResponse itself or wait for the thread that
// does.
//
// Lifetime: the object is created with its device record and never deleted by it. stopOrDelete()
// deletes a handler whose thread never started at once; a started one ends its thread and is
// deleted later on the message thread.

#include "Communication/CommandClock.h"
#include "Communication/ConfigRequest.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class SysexHandler;

class DeviceCommHandler final : private juce::Thread, private juce::AsyncUpdater, private juce::Thread::Listener {
public:
    static constexpr int replyTimeoutMs = 500;
    static constexpr int replyPollMs = 100;
    static constexpr int idleWaitMs = 1000;

    // The handler must outlive this object's thread (the record stops it before it goes).
    // The thread is named `name`.
    DeviceCommHandler(SysexHandler& sysexHandler, const juce::String& name, CommandClock& clock = CommandClock::system());

    // Queues a request (the thread owns it from now on), starting the thread at the first one.
    // Any thread.
    void sendConfigRequest(std::unique_ptr<ConfigRequest> request);
    void startCommThreadLazily();

    // A reply with message id `replyId` has arrived (MIDI input thread). It ends the wait of the
    // request in progress only when it answers that request's kind.
    void signalGotResponse(uint8_t replyId);

    // The type of the request in progress; ConfigRequest::noRequest when none.
    ConfigRequest::ConfigType getCurrentConfigType() const;

    // Ends this handler: an unstarted one is deleted at once; a started one stops (an ongoing
    // reply wait ends without a time-out report, queued requests are deleted unsent) and is
    // deleted on the message thread afterwards. When called from another thread than the command
    // thread, it returns once the command thread has ended, so the System Exclusive handler is no
    // longer used. The caller must not use the object afterwards.
    void stopOrDelete();

    // True once cleanUpDeviceCommHandlers has run.
    static bool hasBeenCleaned();

    // Shutdown of every command thread (message thread): asks each to stop (one never started
    // will not start), waits up to `timeoutMs` for them to end, then deletes the handlers whose
    // device record has already let go of them. A handler that a live record still holds is left
    // to that record, stopped: its requests are dropped, and its stopOrDelete() deletes it.
    static void cleanUpDeviceCommHandlers(int timeoutMs);

    // Handlers that exist now (created and not yet deleted).
    static int getNumInstances();

private:
    ~DeviceCommHandler() override;

    void run() override;
    void handleAsyncUpdate() override;
    void exitSignalSent() override;

    void sendQueuedRequests();
    std::unique_ptr<ConfigRequest> takeNextRequest();
    // Waits, with `lock` (the state lock) held, for the pending reply; true when the wait expired.
    bool waitForReply(std::unique_lock<std::mutex>& lock);
    // With the state lock held.
    bool stopOrExitRequested() const;
    bool isStopping() const;
    void requestStop(bool tidyWhenFinishedToUse);
    // The owner is done with this object; a shutdown of every thread may delete it from now on.
    void markReleased(bool scheduleTidy);
    void tidy();

    SysexHandler& sysexHandler;
    CommandClock& clock;

    std::mutex queueLock;
    std::deque<std::unique_ptr<ConfigRequest>> queue;

    // The reply lock: the awaiting flag and the current type, plus the wake-up and stop flags the
    // thread waits on. Held while a request is sent, so a reply that arrives at once waits for
    // the send to return and is never missed.
    mutable std::mutex stateLock;
    std::condition_variable wakeUp;
    bool wakePending = false;
    bool awaitingReply = false;
    bool stopRequested = false;
    bool tidyWhenFinished = false;
    ConfigRequest::ConfigType currentType = ConfigRequest::noRequest;

    std::mutex startLock;
    std::atomic<bool> threadStarted{false};
    bool releasedByOwner = false;  // stopOrDelete() has run; guarded by s_threadLock

    static juce::CriticalSection s_threadLock;
    static juce::Array<DeviceCommHandler*> s_instanceList;
    static int s_threadCount;
    static bool s_isCleaned;

    JUCE_DECLARE_NON_COPYABLE(DeviceCommHandler)
};
