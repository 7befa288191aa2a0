#pragma once
// The analytics client: logs a named event with an optional list of parameters. Events go to the
// app's log and, when one is attached, to a sink (tests attach RecordingAnalyticsSink). Nothing is
// sent anywhere else.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace kelvanto::analytics {

using AnalyticsValue = std::variant<std::string, int64_t, double, bool>;
// In the order the event lists them.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    // Absent for an event without parameters (not an empty list).
    std::optional<AnalyticsParameters> parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void record(const AnalyticsEvent& event) = 0;
};

class AnalyticsClient {
public:
    AnalyticsClient() = default;
    // Writes the lines still waiting, then ends the writing thread.
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Never fails: a sink that throws is ignored.
    void logEvent(std::string name, std::optional<AnalyticsParameters> parameters = std::nullopt);

    void setSink(AnalyticsSink* sink) { sink_ = sink; }

    // From now on the log lines are written by a thread of the client's own, so that logging an
    // event (a slider sends one with every step) never waits for the log file on the message
    // thread; the sink still sees every event at once. The app turns this on when it starts.
    void writeLogInBackground();
    // Waits until every line handed over so far has been written.
    void flushLog();

    // The log line of an event: "analytics event <name>" and the parameters as a JSON object.
    static std::string describe(const AnalyticsEvent& event);

private:
    void writeLines();

    AnalyticsSink* sink_ = nullptr;
    // The background writer: only the push and pop of its queue are done under the lock.
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    bool writing_ = false;  // a line has been taken and is being written
    bool stopping_ = false;
    std::thread writer_;
};

// Attaches itself to a client for its lifetime and keeps every event it sees.
class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    explicit RecordingAnalyticsSink(AnalyticsClient& client)
        : client_(client)
    {
        client_.setSink(this);
    }
    ~RecordingAnalyticsSink() override { client_.setSink(nullptr); }
    RecordingAnalyticsSink(const RecordingAnalyticsSink&) = delete;
    RecordingAnalyticsSink& operator=(const RecordingAnalyticsSink&) = delete;

    void record(const AnalyticsEvent& event) override { events.push_back(event); }

    std::vector<AnalyticsEvent> events;

private:
    AnalyticsClient& client_;
};

}  // namespace kelvanto::analytics
