#pragma once
// Levels for the one log both halves of the program write through juce::Logger. A line written as
// a warning or an error carries a short prefix; the program's logger reads it back to decide what
// the terminal shows (warnings and errors) and what only the log file keeps (everything).
// Plain juce::Logger::writeToLog lines count as information.

#include <juce_core/juce_core.h>

namespace kelvanto::log {

enum class Level { info, warning, error };

void info(const juce::String& message);
// Something went wrong that the program works around (a setting refused, a file unreadable).
void warning(const juce::String& message);
// Something the user loses (no sound, a failed start-up).
void error(const juce::String& message);

// The level of a line as juce::Logger received it.
Level levelOf(const juce::String& line);

}  // namespace kelvanto::log
