/*
 * Marks warnings and errors with a text prefix before they go to juce::Logger, and reads the level
 * back from that prefix.
 */
#include "runtime/Log.h"

namespace kelvanto::log {

namespace {

const juce::String warningPrefix{"warning: "};
const juce::String errorPrefix{"error: "};

}  // namespace

void info(const juce::String& message)
{
    juce::Logger::writeToLog(message);
}

void warning(const juce::String& message)
{
    juce::Logger::writeToLog(warningPrefix + message);
}

void error(const juce::String& message)
{
    juce::Logger::writeToLog(errorPrefix + message);
}

Level levelOf(const juce::String& line)
{
    // info() adds no prefix, so a message that itself starts with one of the two takes that level.
    if (line.startsWith(errorPrefix))
        return Level::error;
    if (line.startsWith(warningPrefix))
        return Level::warning;
    return Level::info;
}

}  // namespace kelvanto::log
