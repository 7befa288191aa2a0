#include "services/database/sync_database_service.h"

#include "services/database/local_store.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace kelvanto {

namespace {

std::atomic<std::uint64_t> generation{1};

void logFailure(const char* what, const std::exception& failure)
{
    juce::Logger::writeToLog(juce::String("offline request queue: ") + what + ": " + failure.what());
}

}  // namespace

void SyncDatabaseService::insertError(const RequestOptions& request, FailedRequestType type)
{
    if (request.queueGeneration == 0 || request.queueGeneration != generation.load())
        return;
    try {
        auto& database = local_store::database();
        FailedRequest row;
        row.url = request.path;
        row.method = request.method;
        if (request.body)
            row.body = request.body->dump();
        row.type = static_cast<std::int64_t>(type);
        database.insert("failed_requests", row.toJson());
    } catch (const std::exception& failure) {
        logFailure("a request could not be queued", failure);
    }
}

runtime::Task<std::vector<FailedRequest>> SyncDatabaseService::getErrors()
{
    std::vector<FailedRequest> rows;
    for (const auto& row : local_store::database().query("SELECT * FROM failed_requests ORDER BY id"))
        rows.push_back(FailedRequest::fromJson(row));
    co_return rows;
}

void SyncDatabaseService::clearFailedRequests(const std::vector<FailedRequest>& rows)
{
    if (rows.empty())
        return;
    try {
        auto& database = local_store::database();
        SqlArguments ids;
        for (const auto& row : rows)
            if (row.id)
                ids.push_back(*row.id);
        if (ids.empty())
            return;
        runInTransaction(database, TransactionKind::immediate, [&] {
            database.deleteRows("failed_requests", "id IN (" + local_store::placeholders(ids.size()) + ")", ids);
        });
    } catch (const std::exception& failure) {
        logFailure("sent requests could not be removed", failure);
    }
}

void SyncDatabaseService::clearQueue()
{
    ++generation;
    try {
        local_store::database().deleteRows("failed_requests");
    } catch (const std::exception& failure) {
        logFailure("the queue could not be emptied", failure);
    }
}

std::uint64_t SyncDatabaseService::queueGeneration()
{
    return generation.load();
}

}  // namespace kelvanto
