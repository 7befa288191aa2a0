#pragma once
// The offline request queue (table failed_requests), an outbox of the player's changes that the
// web service has not accepted yet. A change's request is stored together with the local change,
// before it goes out, and stays until the service has accepted it, so that neither a missing
// answer nor a crash loses it. Each row belongs to the account that made it (its e-mail address):
// only that account replays it, it stays across the account's sign-out, and it goes when the
// account is deleted.

#include "models/database/failed_request.h"
#include "runtime/Task.h"
#include "services/api/http_request.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// The kinds of request that are queued, in the order that gives each its stored number.
enum class FailedRequestType { updateDrumKit, updateUserDrumKit };

class SyncDatabaseService {
public:
    // Stores the request (path with its query, method, JSON body) as the newest row of the
    // signed-in account, and gives that row; nothing when nobody is signed in. Meant to run in the
    // transaction of the local change it belongs to; fails with the database's error.
    static std::optional<FailedRequest> queueRequest(const RequestOptions& request, FailedRequestType type);
    // Every row, oldest first.
    static runtime::Task<std::vector<FailedRequest>> getErrors();
    // The rows of one account, oldest first.
    static std::vector<FailedRequest> rowsOf(const std::string& account);
    // The newest row of the account for the request's method and path whose body is the
    // request's, or else the newest for that method and path.
    static std::optional<FailedRequest> pendingRowFor(const std::string& account, const RequestOptions& request);
    // Whether an older row of the same account changes the same thing (method and path).
    static bool hasOlderRowsForSameThing(const FailedRequest& row);
    // Whether the row is still queued.
    static bool isQueued(const FailedRequest& row);
    // Deletes the rows with these ids; a failure is written to the log.
    static void clearFailedRequests(const std::vector<FailedRequest>& rows);
    // The service has accepted `row`: deletes it and every older row of its account that changes
    // the same thing, which it supersedes. A failure is written to the log.
    static void removeAccepted(const FailedRequest& row);

    // The e-mail address of the signed-in account (the stored user), or nothing.
    static std::optional<std::string> signedInAccount();
    // The account was deleted: its changes go with it.
    static void forgetAccount(const std::string& account);
    // The account's address changed: its changes follow it.
    static void renameAccount(const std::string& from, const std::string& to);

    // Part of the sign-out reset: starts a new sign-in generation (the rows stay with their
    // account).
    static void startNewGeneration();
    // The current sign-in generation, which work of one sign-in (a play session) carries so that
    // it never lands in the next.
    static std::uint64_t queueGeneration();
};

}  // namespace kelvanto
