#pragma once
// The analytics client: logs a named event with an optional list of parameters. Events go to the
// app's log and, when one is attached, to a sink (tests attach RecordingAnalyticsSink). Nothing is
// sent anywhere else.

#include <cstdint>
#include <optional>
#include <string>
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
    // Never fails: a sink that throws is ignored.
    void logEvent(std::string name, std::optional<AnalyticsParameters> parameters = std::nullopt);

    void setSink(AnalyticsSink* sink) { sink_ = sink; }

    // The log line of an event: "analytics event <name>" and the parameters as a JSON object.
    static std::string describe(const AnalyticsEvent& event);

private:
    AnalyticsSink* sink_ = nullptr;
};

// Attaches itself to a client for its lifetime and keeps every event it sees.
class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    explicit RecordingAnalyticsSink(AnalyticsClient& client) : client_(client) { client_.setSink(this); }
    ~RecordingAnalyticsSink() override { client_.setSink(nullptr); }
    RecordingAnalyticsSink(const RecordingAnalyticsSink&) = delete;
    RecordingAnalyticsSink& operator=(const RecordingAnalyticsSink&) = delete;

    void record(const AnalyticsEvent& event) override { events.push_back(event); }

    std::vector<AnalyticsEvent> events;

private:
    AnalyticsClient& client_;
};

}  // namespace kelvanto::analytics
