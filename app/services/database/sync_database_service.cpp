/*
 * Keeps an account's unsent requests as rows of failed_requests, reached through the one local
 * database. A row starts in queueRequest, is found again by account, method and URL, and leaves
 * through the delete functions once accepted or when its account is forgotten. Row ids give the
 * order: a higher id means a newer change. Storing and reading pass database errors on, while
 * deleting and renaming log them and return normally.
 */
#include "services/database/sync_database_service.h"

#include "services/database/local_store.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace kelvanto {

namespace {

// Lives in memory only, so it starts at 1 again in each process; atomic, so it can be read and
// raised from different threads.
std::atomic<std::uint64_t> generation{1};

void logFailure(const char* what, const std::exception& failure)
{
    juce::Logger::writeToLog(juce::String("offline request queue: ") + what + ": " + failure.what());
}

// `where` goes into the SQL as text, so it must be a fixed condition with values passed in
// `arguments`. Callers rely on the ascending id order.
std::vector<FailedRequest> rowsWhere(std::string_view where, const SqlArguments& arguments)
{
    std::vector<FailedRequest> rows;
    const std::string sql = "SELECT * FROM failed_requests WHERE " + std::string(where) + " ORDER BY id";
    for (const auto& row : local_store::database().query(sql, arguments))
        rows.push_back(FailedRequest::fromJson(row));
    return rows;
}

void deleteWhere(std::string_view where, const SqlArguments& arguments, const char* what)
{
    try {
        local_store::database().deleteRows("failed_requests", where, arguments);
    } catch (const std::exception& failure) {
        logFailure(what, failure);
    }
}

}  // namespace

std::optional<FailedRequest> SyncDatabaseService::queueRequest(const RequestOptions& request, FailedRequestType type)
{
    auto account = signedInAccount();
    if (!account)
        return std::nullopt;
    FailedRequest row;
    row.url = request.path;
    row.method = request.method;
    if (request.body)
        row.body = request.body->dump();
    // The enum's position is what gets stored (updateUserDrumKit is 1), so reordering the
    // enumerators would change the meaning of rows already queued.
    row.type = static_cast<std::int64_t>(type);
    row.account = std::move(account);
    // An error is not caught here, so a surrounding transaction rolls the local change back too.
    row.id = local_store::database().insert("failed_requests", row.toJson());
    return row;
}

runtime::Task<std::vector<FailedRequest>> SyncDatabaseService::getErrors()
{
    co_return rowsWhere("1", {});
}

std::vector<FailedRequest> SyncDatabaseService::rowsOf(const std::string& account)
{
    return rowsWhere("account = ?", {account});
}

std::optional<FailedRequest> SyncDatabaseService::pendingRowFor(const std::string& account, const RequestOptions& request)
{
    const auto rows = rowsWhere("account = ? AND method = ? AND url = ?", {account, request.method, request.path});
    if (rows.empty())
        return std::nullopt;
    // Bodies are compared as dumped text; a request without a body matches only a row without one.
    const auto body = request.body ? std::optional(request.body->dump()) : std::nullopt;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (row->body == body)
            return *row;
    return rows.back();
}

bool SyncDatabaseService::hasOlderRowsForSameThing(const FailedRequest& row)
{
    if (!row.id)
        return false;
    // IS, unlike =, also matches a null account with null.
    return !local_store::database()
                .query("SELECT id FROM failed_requests WHERE account IS ? AND method = ? AND url = ? AND id < ? LIMIT 1",
                       {columnValue(row.account), row.method, row.url, *row.id})
                .empty();
}

bool SyncDatabaseService::isQueued(const FailedRequest& row)
{
    return row.id && !local_store::database().query("SELECT id FROM failed_requests WHERE id = ?", {*row.id}).empty();
}

void SyncDatabaseService::clearFailedRequests(const std::vector<FailedRequest>& rows)
{
    SqlArguments ids;
    for (const auto& row : rows)
        if (row.id)
            ids.push_back(*row.id);
    if (ids.empty())
        return;
    deleteWhere("id IN (" + local_store::placeholders(ids.size()) + ")", ids, "sent requests could not be removed");
}

void SyncDatabaseService::removeAccepted(const FailedRequest& row)
{
    if (!row.id)
        return;
    // With rows 3, 5 and 8 for the same thing, accepting 5 deletes 3 and 5; 8 is a newer change
    // and stays queued.
    deleteWhere("account IS ? AND method = ? AND url = ? AND id <= ?", {columnValue(row.account), row.method, row.url, *row.id},
                "an accepted request could not be removed");
}

std::optional<std::string> SyncDatabaseService::signedInAccount()
{
    const auto rows = local_store::database().query("SELECT email FROM users ORDER BY id LIMIT 1");
    // A stored user whose email is null counts as nobody signed in.
    if (rows.empty() || !rows.front()["email"].is_string())
        return std::nullopt;
    return rows.front()["email"].get<std::string>();
}

void SyncDatabaseService::forgetAccount(const std::string& account)
{
    deleteWhere("account = ?", {account}, "the changes of a deleted account could not be removed");
}

void SyncDatabaseService::renameAccount(const std::string& from, const std::string& to)
{
    try {
        local_store::database().update("failed_requests", ColumnMap{{"account", to}}, "account = ?", {from});
    } catch (const std::exception& failure) {
        logFailure("the changes could not follow the account's new address", failure);
    }
}

void SyncDatabaseService::startNewGeneration()
{
    ++generation;
}

std::uint64_t SyncDatabaseService::queueGeneration()
{
    return generation.load();
}

}  // namespace kelvanto
