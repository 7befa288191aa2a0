/*
 * Two event sources, the connectivity monitor and ServiceReachability, lead to startReplay(), as
 * does the one-off check; its counter lets that check notice a replay already started.
 */
#include "services/api/offline_queue_trigger.h"

#include "services/api/service_reachability.h"
#include "services/api/sync_api_service.h"

namespace kelvanto {

void OfflineQueueTrigger::replayOfflineQueue()
{
    (void)SyncApiService::syncFailedRequests();
}

OfflineQueueTrigger::OfflineQueueTrigger(platform::ConnectivityMonitor& monitor, std::function<void()> replay)
    : monitor_(monitor),
      replay_(std::move(replay)),
      subscription_(monitor.onChanged([this](platform::Connectivity state) {
          if (state == platform::Connectivity::connected)
              startReplay();
      }))
{
    ServiceReachability::setAnsweredAgain(this, [this] { startReplay(); });
}

OfflineQueueTrigger::~OfflineQueueTrigger()
{
    // The registration captures this object, so it must go before the object does.
    ServiceReachability::clearAnsweredAgain(this);
}

runtime::Task<void> OfflineQueueTrigger::checkOnce()
{
    // If the awaited check itself reports the change, the subscription moves the counter, say from
    // 3 to 4, and no second replay starts.
    const int replaysBefore = replays_;
    if (co_await monitor_.checkConnectivity() == platform::Connectivity::connected && replays_ == replaysBefore)
        startReplay();
}

void OfflineQueueTrigger::startReplay()
{
    ++replays_;
    if (replay_)
        replay_();
}

}  // namespace kelvanto
