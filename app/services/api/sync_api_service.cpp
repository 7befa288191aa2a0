#include "services/api/sync_api_service.h"

#include "runtime/BoundedJson.h"
#include "services/api/api_client.h"
#include "services/database/sync_database_service.h"
#include "services/platform/platform_services.h"

#include <juce_core/juce_core.h>

#include <map>

namespace kelvanto {

namespace {

struct ReplayState {
    bool running = false;
    bool runAgain = false;
    std::map<std::int64_t, int> serverErrors;  // by row id, in this run of the app
    std::uint64_t generation = 0;  // the queue generation the counts belong to
};

ReplayState& replayState()
{
    static ReplayState state;
    return state;
}

// Clears the running mark however the replay ends (also when its owner goes away mid-way).
struct RunningMark {
    RunningMark() { replayState().running = true; }
    ~RunningMark() { replayState().running = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
};

void logDropped(const FailedRequest& row, const std::string& why)
{
    juce::Logger::writeToLog("offline request queue: dropped " + juce::String(row.method) + " " + juce::String(row.url) + ": " +
                             why);
}

enum class Outcome { sent, keep, drop, stop };

// A status that may well succeed later: server errors, a time-out or too many requests.
bool isPassing(int status)
{
    return status >= 500 || status == 408 || status == 429;
}

runtime::Task<Outcome> replayRow(const FailedRequest& row)
{
    RequestOptions request;
    request.method = row.method;
    request.path = row.url;
    // The answer is not read, so it is not parsed either.
    request.responseType = ResponseType::bytes;
    if (row.body) {
        // Parsed in its stored key order, so that the replay sends the body as it was first sent.
        runtime::JsonRefusal refusal = runtime::JsonRefusal::none;
        RequestBody body = runtime::parseBoundedJson<RequestBody>(*row.body, &refusal);
        if (body.is_discarded()) {
            logDropped(row, "its body is " + runtime::describeRefusal(refusal));
            co_return Outcome::drop;
        }
        if (!body.is_null())
            request.body = std::move(body);
    }

    std::exception_ptr failure;
    try {
        co_await ApiClient::instance().authClient().send(std::move(request));
        co_return Outcome::sent;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::HttpClientError& error) {
        if (!error.hasResponse())
            co_return Outcome::keep;
        const int status = *error.status();
        if (!isPassing(status)) {
            logDropped(row, "the web service refused it with status " + std::to_string(status));
            co_return Outcome::drop;
        }
        if (row.id && ++replayState().serverErrors[*row.id] >= SyncApiService::maxServerErrors) {
            logDropped(row, "the web service failed it " + std::to_string(SyncApiService::maxServerErrors) + " times");
            co_return Outcome::drop;
        }
        co_return Outcome::keep;
    } catch (const runtime::Error& error) {
        if (error.kind() == runtime::ErrorKind::abandoned)
            co_return Outcome::stop;
        logDropped(row, error.what());
        co_return Outcome::drop;
    } catch (const std::exception& error) {
        logDropped(row, error.what());
        co_return Outcome::drop;
    }
}

runtime::Task<void> replayOnce()
{
    if (!co_await ApiClient::instance().isSignedIn())
        co_return;
    const auto generation = SyncDatabaseService::queueGeneration();
    // Row ids are used again once a sign-out emptied the queue; the counts went with the rows.
    if (replayState().generation != generation) {
        replayState().serverErrors.clear();
        replayState().generation = generation;
    }
    const std::vector<FailedRequest> rows = co_await SyncDatabaseService::getErrors();
    std::vector<FailedRequest> finished;
    for (const auto& row : rows) {
        // A sign-out during the replay emptied the queue; the rest belongs to nobody now.
        if (SyncDatabaseService::queueGeneration() != generation)
            co_return;
        const Outcome outcome = co_await replayRow(row);
        if (outcome == Outcome::stop)
            break;
        if (outcome == Outcome::sent || outcome == Outcome::drop) {
            finished.push_back(row);
            if (row.id)
                replayState().serverErrors.erase(*row.id);
        }
    }
    if (SyncDatabaseService::queueGeneration() == generation)
        SyncDatabaseService::clearFailedRequests(finished);
}

}  // namespace

runtime::Task<void> SyncApiService::syncFailedRequests()
{
    auto& state = replayState();
    if (state.running) {
        state.runAgain = true;
        co_return;
    }
    RunningMark mark;
    do {
        state.runAgain = false;
        co_await replayOnce();
    } while (state.runAgain);
}

}  // namespace kelvanto
