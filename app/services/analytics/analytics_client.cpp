/*
 * Turns events into log lines and hands the events to an optional sink. logEvent() writes the line
 * itself or, once writeLogInBackground() has started the thread, queues it for writeLines(). The
 * queue and its flags are shared under one lock, and one condition variable wakes both the writer
 * and flushLog().
 */
#include "services/analytics/analytics_client.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

namespace kelvanto::analytics {

std::string AnalyticsClient::describe(const AnalyticsEvent& event)
{
    std::string line = "analytics event " + event.name;
    if (event.parameters) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        for (const auto& [key, value] : *event.parameters)
            std::visit([&parameters, &key](const auto& v) { parameters[key] = v; }, value);
        line += ' ';
        // The replace handler substitutes invalid UTF-8, where the default one would throw out of
        // logEvent().
        line += parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return line;
}

AnalyticsClient::~AnalyticsClient()
{
    {
        const std::lock_guard hold(lock_);
        // Set under the lock, so the writer can't miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

void AnalyticsClient::writeLogInBackground()
{
    const std::lock_guard hold(lock_);
    if (!writer_.joinable())
        writer_ = std::thread([this] { writeLines(); });
}

void AnalyticsClient::writeLines()
{
    std::unique_lock hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;  // stopping, with every line written
        std::string line = std::move(waiting_.front());
        waiting_.pop_front();
        // The line has left the queue but isn't written yet; without this flag flushLog() would
        // return too early.
        writing_ = true;
        hold.unlock();
        juce::Logger::writeToLog(line);
        hold.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void AnalyticsClient::flushLog()
{
    std::unique_lock hold(lock_);
    changed_.wait(hold, [this] { return !writer_.joinable() || (waiting_.empty() && !writing_); });
}

void AnalyticsClient::logEvent(std::string name, std::optional<AnalyticsParameters> parameters)
{
    const AnalyticsEvent event{std::move(name), std::move(parameters)};
    std::string line = describe(event);
    {
        std::unique_lock hold(lock_);
        if (writer_.joinable()) {
            waiting_.push_back(std::move(line));
            hold.unlock();
            // Must wake all waiters: a single wake-up could reach a thread in flushLog() and leave
            // the writer asleep.
            changed_.notify_all();
        } else {
            hold.unlock();
            juce::Logger::writeToLog(line);
        }
    }
    if (sink_ == nullptr)
        return;
    try {
        sink_->record(event);
    } catch (...) {
        // A failure of the analytics side is not the caller's concern.
    }
}

}  // namespace kelvanto::analytics
