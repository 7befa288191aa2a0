#pragma once
// The offline request queue (table failed_requests): requests that got no response at all, kept
// to be sent again when the network is back. The queue belongs to the signed-in account: only a
// request that went out with that account's access token is queued, and the sign-out reset
// empties the queue and starts a new generation, so a request of the earlier account that fails
// later is never queued into the next one.

#include "models/database/failed_request.h"
#include "runtime/Task.h"
#include "services/api/http_request.h"

#include <cstdint>
#include <vector>

namespace kelvanto {

// The kinds of request that are queued, in the order that gives each its stored number.
enum class FailedRequestType { updateDrumKit, updateUserDrumKit };

class SyncDatabaseService {
public:
    // Stores the request (path with its query, method, JSON body) as the newest row. Does nothing
    // for a request sent signed out or in an earlier generation. Never fails: a database failure
    // is written to the log.
    static void insertError(const RequestOptions& request, FailedRequestType type);
    // Every row, oldest first.
    static runtime::Task<std::vector<FailedRequest>> getErrors();
    // Deletes the rows with these ids; a failure is written to the log.
    static void clearFailedRequests(const std::vector<FailedRequest>& rows);

    // Part of the sign-out reset: empties the queue and starts a new generation.
    static void clearQueue();
    // The current generation, which the authenticated client stamps on every signed-in request.
    static std::uint64_t queueGeneration();
};

}  // namespace kelvanto
