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
        line += parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return line;
}

void AnalyticsClient::logEvent(std::string name, std::optional<AnalyticsParameters> parameters)
{
    const AnalyticsEvent event{std::move(name), std::move(parameters)};
    juce::Logger::writeToLog(describe(event));
    if (sink_ == nullptr)
        return;
    try {
        sink_->record(event);
    } catch (...) {
        // A failure of the analytics side is not the caller's concern.
    }
}

}  // namespace kelvanto::analytics
