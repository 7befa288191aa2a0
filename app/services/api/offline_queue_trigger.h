#pragma once
// Starts a replay of the offline request queue whenever the connectivity monitor reports a change
// to "connected", whenever the web service answers again after a request got no answer, and once
// more when the tab screen starts and finds a connection (unless the check itself was reported as
// that change). The replays run on their own; nobody waits for them.

#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "services/platform/connectivity_monitor.h"

#include <functional>

namespace kelvanto {

class OfflineQueueTrigger : public runtime::TaskOwner {
public:
    // `replay` starts one replay; by default the web service's queue replay.
    explicit OfflineQueueTrigger(platform::ConnectivityMonitor& monitor, std::function<void()> replay = replayOfflineQueue);
    ~OfflineQueueTrigger();
    OfflineQueueTrigger(const OfflineQueueTrigger&) = delete;
    OfflineQueueTrigger& operator=(const OfflineQueueTrigger&) = delete;
    static void replayOfflineQueue();

    // The one-off check of the tab screen's start: a replay when the computer is connected.
    runtime::Task<void> checkOnce();

private:
    void startReplay();

    platform::ConnectivityMonitor& monitor_;
    std::function<void()> replay_;
    int replays_ = 0;
    runtime::Subscription subscription_;
};

}  // namespace kelvanto
