#pragma once
// Replays the offline request queue on the authenticated client, oldest first, one request at a
// time. Only while signed in; one replay at a time (a replay asked for during one runs once more
// after it). A sent row is removed; so is a row the service refuses for good (a 4xx answer) and
// one whose body is not JSON, each with a log line. A row that got no answer stays; one that gets
// a server error stays until it has failed maxServerErrors times in this run.

#include "runtime/Task.h"

namespace kelvanto {

class SyncApiService {
public:
    static constexpr int maxServerErrors = 5;

    static runtime::Task<void> syncFailedRequests();
};

}  // namespace kelvanto
