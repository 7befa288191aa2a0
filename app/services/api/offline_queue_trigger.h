#pragma once
// Starts a replay of the offline request queue whenever the connectivity monitor reports a change
// to "connected", and once more when the tab screen starts and finds a connection. The replays run
// on their own; nobody waits for them.

#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "services/platform/connectivity_monitor.h"

namespace kelvanto {

class OfflineQueueTrigger : public runtime::TaskOwner {
public:
    explicit OfflineQueueTrigger(platform::ConnectivityMonitor& monitor);

    // The one-off check of the tab screen's start: a replay when the computer is connected.
    runtime::Task<void> checkOnce();

private:
    platform::ConnectivityMonitor& monitor_;
    runtime::Subscription subscription_;
};

}  // namespace kelvanto
