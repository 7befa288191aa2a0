#include "services/api/sync_api_service.h"

#include "runtime/BoundedJson.h"
#include "services/api/api_client.h"
#include "services/api/error_response.h"
#include "services/api/handle_api_error.h"
#include "services/database/sync_database_service.h"
#include "services/platform/platform_services.h"

#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <utility>

namespace kelvanto {

namespace {

enum class Outcome { sent, keep, drop, stop };

struct Delivery {
    Outcome outcome = Outcome::keep;
    std::optional<HttpResponse> response;  // when sent
    std::exception_ptr failure;  // when not sent
};

struct ReplayState {
    bool running = false;
    bool runAgain = false;
    std::optional<std::string> nextAccount;  // the account a replay asked for during one names
    std::vector<runtime::Completer<void>> waiting;  // callers that asked during a replay
    std::map<std::string, int> serverErrors;  // by rowKey, in this run of the app
    std::map<std::int64_t, runtime::Task<Delivery>> sending;  // changes sent now, by row id
};

ReplayState& replayState()
{
    static ReplayState state;
    return state;
}

// Clears the running mark however the replay ends (also when its owner goes away mid-way), and
// lets the callers that waited for it go on.
struct RunningMark {
    RunningMark() { replayState().running = true; }
    ~RunningMark()
    {
        auto& state = replayState();
        state.running = false;
        for (const auto& waiter : std::exchange(state.waiting, {}))
            waiter.complete();
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
};

// A row's id with its content: a row id is used again once the rows above it have gone.
std::string rowKey(const FailedRequest& row)
{
    return std::to_string(row.id.value_or(0)) + " " + row.method + " " + row.url + " " + row.body.value_or("");
}

// Forgets the counts of rows that are no longer queued.
void forgetGoneRows(const std::vector<FailedRequest>& queued)
{
    std::set<std::string> keys;
    for (const auto& row : queued)
        keys.insert(rowKey(row));
    std::erase_if(replayState().serverErrors, [&keys](const auto& entry) { return !keys.contains(entry.first); });
}

void logDropped(const FailedRequest& row, const std::string& why)
{
    juce::Logger::writeToLog("offline request queue: dropped " + juce::String(row.method) + " " + juce::String(row.url) + ": " +
                             why);
}

// A status that may well succeed later: server errors, a time-out or too many requests.
bool isPassing(int status)
{
    return status >= 500 || status == 408 || status == 429;
}

// The service answered that it does not know the sign-in the request carried: the sign-in ends,
// and the change waits for the account's next one.
bool endsTheSignIn(const runtime::HttpClientError& error)
{
    if (error.status() != 403)
        return false;
    try {
        const auto message = errorResponseFromJson(runtime::parseBoundedJson<Json>(error.body())).message();
        return message == "not-logged-in" || message == "token-expired";
    } catch (const std::exception&) {
        return false;
    }
}

Outcome outcomeOfAnswer(const FailedRequest& row, const runtime::HttpClientError& error, bool fromReplay)
{
    if (!error.hasResponse() || endsTheSignIn(error))
        return Outcome::keep;
    const int status = *error.status();
    if (!isPassing(status)) {
        logDropped(row, "the web service refused it with status " + std::to_string(status));
        return Outcome::drop;
    }
    if (fromReplay && ++replayState().serverErrors[rowKey(row)] >= SyncApiService::maxServerErrors) {
        logDropped(row, "the web service failed it " + std::to_string(SyncApiService::maxServerErrors) + " times");
        return Outcome::drop;
    }
    return Outcome::keep;
}

Outcome outcomeOf(const FailedRequest& row, std::exception_ptr failure, bool fromReplay)
{
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::HttpClientError& error) {
        return outcomeOfAnswer(row, error, fromReplay);
    } catch (const runtime::Error& error) {
        if (error.kind() == runtime::ErrorKind::abandoned)
            return Outcome::stop;
        logDropped(row, error.what());
        return Outcome::drop;
    } catch (const std::exception& error) {
        logDropped(row, error.what());
        return Outcome::drop;
    }
}

// Sends one row and removes it from the queue when it is finished with: accepted (with the
// older rows it supersedes) or refused for good.
runtime::Task<Delivery> deliver(const FailedRequest& row, bool fromReplay)
{
    RequestOptions request;
    request.method = row.method;
    request.path = row.url;
    request.offlineReplay = fromReplay;
    // A replay does not read the answer, so it is not parsed either; a change sent now gives its
    // caller the answer.
    request.responseType = fromReplay ? ResponseType::bytes : ResponseType::json;
    if (row.body) {
        // Parsed in its stored key order, so that the body goes out as it was first written.
        runtime::JsonRefusal refusal = runtime::JsonRefusal::none;
        RequestBody body = runtime::parseBoundedJson<RequestBody>(*row.body, &refusal);
        if (body.is_discarded()) {
            logDropped(row, "its body is " + runtime::describeRefusal(refusal));
            SyncDatabaseService::clearFailedRequests({row});
            co_return Delivery{Outcome::drop, std::nullopt,
                               std::make_exception_ptr(std::invalid_argument("a queued request's body is not JSON"))};
        }
        if (!body.is_null())
            request.body = std::move(body);
    }

    Delivery delivery;
    try {
        delivery.response = co_await ApiClient::instance().authClient().send(std::move(request));
        delivery.outcome = Outcome::sent;
    } catch (...) {
        delivery.failure = std::current_exception();
    }
    if (delivery.failure)
        delivery.outcome = outcomeOf(row, delivery.failure, fromReplay);
    if (delivery.outcome == Outcome::sent)
        SyncDatabaseService::removeAccepted(row);
    else if (delivery.outcome == Outcome::drop)
        SyncDatabaseService::clearFailedRequests({row});
    if (delivery.outcome == Outcome::sent || delivery.outcome == Outcome::drop)
        replayState().serverErrors.erase(rowKey(row));
    co_return delivery;
}

runtime::Task<void> replayOnce(std::optional<std::string> requested)
{
    // Only a sign-in issued by this client's service address may send the account's rows.
    const bool signedIn = co_await ApiClient::instance().isSignedIn();
    if (!signedIn)
        co_return;
    const auto account = requested ? requested : SyncDatabaseService::signedInAccount();
    if (!account)
        co_return;
    const auto generation = SyncDatabaseService::queueGeneration();
    // A thing whose older change stays queued: its newer changes wait behind it.
    std::set<std::pair<std::string, std::string>> waitingThings;
    forgetGoneRows(co_await SyncDatabaseService::getErrors());
    for (const auto& row : SyncDatabaseService::rowsOf(*account)) {
        // The account signed out during the replay: the rest waits for its next sign-in.
        if (SyncDatabaseService::queueGeneration() != generation)
            co_return;
        const auto thing = std::make_pair(row.method, row.url);
        if (waitingThings.contains(thing))
            continue;
        // A change being sent right now is not sent twice: its answer decides.
        if (const auto sending = replayState().sending.find(*row.id); sending != replayState().sending.end()) {
            const auto underWay = sending->second;
            co_await underWay;
            if (!SyncDatabaseService::isQueued(row))
                continue;
        }
        const auto delivery = co_await deliver(row, true);
        if (delivery.outcome == Outcome::stop)
            co_return;
        if (delivery.outcome == Outcome::keep)
            waitingThings.insert(thing);
    }
}

runtime::Task<void> runReplays(std::optional<std::string> account)
{
    auto& state = replayState();
    RunningMark mark;
    do {
        state.runAgain = false;
        try {
            co_await replayOnce(account);
        } catch (const std::exception& failure) {
            juce::Logger::writeToLog(juce::String("offline request queue: the replay stopped: ") + failure.what());
        }
        account = std::exchange(state.nextAccount, std::nullopt);
    } while (state.runAgain);
}

}  // namespace

runtime::Task<void> SyncApiService::syncFailedRequests(std::optional<std::string> account)
{
    auto& state = replayState();
    if (!state.running)
        return runReplays(std::move(account));
    state.runAgain = true;
    if (account)
        state.nextAccount = std::move(account);
    runtime::Completer<void> done;
    state.waiting.push_back(done);
    return done.task();
}

runtime::Task<std::optional<HttpResponse>> SyncApiService::sendChange(RequestOptions request)
{
    const auto account = SyncDatabaseService::signedInAccount();
    const auto row = account ? SyncDatabaseService::pendingRowFor(*account, request) : std::nullopt;
    if (!row)
        co_return co_await withApiErrors(ApiClient::instance().authClient().send(std::move(request)));

    if (SyncDatabaseService::hasOlderRowsForSameThing(*row)) {
        // Older changes of the same thing go first, and this one after them.
        co_await syncFailedRequests(account);
        if (SyncDatabaseService::isQueued(*row))
            throw ErrorResponse::networkIssue();
        co_return std::nullopt;
    }
    const auto sending = deliver(*row, false);
    replayState().sending.insert_or_assign(*row->id, sending);
    auto delivery = co_await sending;
    replayState().sending.erase(*row->id);
    if (delivery.outcome == Outcome::sent)
        co_return std::move(delivery.response);
    std::rethrow_exception(handleApiError(delivery.failure));
}

bool SyncApiService::isReplaying()
{
    return replayState().running;
}

}  // namespace kelvanto
