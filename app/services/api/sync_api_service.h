#pragma once
// Sends the offline request queue's changes to the web service. A change the player makes goes
// out at once when nothing older of the same thing is waiting, else it waits its turn in the
// queue, so that an older change never reaches the service after a newer one. The replay sends an
// account's rows on the authenticated client, oldest first, one at a time, only while that
// account is signed in; one replay runs at a time (one asked for meanwhile runs after it, and its
// caller waits for that). A row the service accepted is removed at once together with the older
// rows of the same thing it supersedes; so is a row the service refuses for good (a 4xx answer)
// and one whose body is not JSON, each with a log line. A row stays when no answer came, when
// the service no longer knows the sign-in ("not-logged-in", "token-expired": the account sends it
// after its next sign-in), and after a server error until replays have seen it fail
// maxServerErrors times in this run; a later row of the same thing then waits behind it.

#include "runtime/Task.h"
#include "services/api/http_request.h"

#include <optional>
#include <string>

namespace kelvanto {

class SyncApiService {
public:
    static constexpr int maxServerErrors = 5;

    // Replays the queue of `account`, by default of the signed-in account; nothing while signed
    // out. Never fails: what goes wrong is written to the log.
    static runtime::Task<void> syncFailedRequests(std::optional<std::string> account = std::nullopt);

    // Sends a change whose request was queued together with the local change (the newest row of
    // the signed-in account for its method and path). The answer when it was sent now; nothing
    // when it went out with the queue behind older changes of the same thing. Fails as an
    // endpoint does (an ErrorResponse, "network-issue" when no answer came or the change is still
    // waiting in the queue). A request that has no row is sent as it is.
    static runtime::Task<std::optional<HttpResponse>> sendChange(RequestOptions request);

    static bool isReplaying();
};

}  // namespace kelvanto
