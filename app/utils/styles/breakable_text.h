#pragma once
// Text with runs that have no spaces (a file path, a web address): the text layout breaks lines
// only at spaces, so such a run would run past the edge of a narrow banner or dialog.

#include <juce_core/juce_core.h>

namespace kelvanto {

// `text` with a line break inserted into every run of more than `longest` characters without a
// space, after a '/', '.', '-', '_' or '?' where there is one (anywhere, where there is none), so
// that no line of the run is longer than `longest`.
juce::String withBreaksInLongRuns(const juce::String& text, int longest);

}  // namespace kelvanto
