#pragma once
// Captures the lines the app writes to the log, for tests that check what is (not) logged.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace kelvanto::testing_support {

class CapturingLogger final : public juce::Logger {
public:
    CapturingLogger()
        : previous_(juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger(this);
    }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger(previous_); }
    CapturingLogger(const CapturingLogger&) = delete;
    CapturingLogger& operator=(const CapturingLogger&) = delete;

    void logMessage(const juce::String& message) override { lines.push_back(message.toStdString()); }

    bool anyLineContains(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    juce::Logger* previous_;
};

}  // namespace kelvanto::testing_support
