#include "services/api/offline_queue_trigger.h"

#include "services/api/sync_api_service.h"

namespace kelvanto {

OfflineQueueTrigger::OfflineQueueTrigger(platform::ConnectivityMonitor& monitor)
    : monitor_(monitor), subscription_(monitor.onChanged([](platform::Connectivity state) {
          if (state == platform::Connectivity::connected)
              (void)SyncApiService::syncFailedRequests();
      }))
{
}

runtime::Task<void> OfflineQueueTrigger::checkOnce()
{
    if (co_await monitor_.checkConnectivity() == platform::Connectivity::connected)
        (void)SyncApiService::syncFailedRequests();
}

}  // namespace kelvanto
