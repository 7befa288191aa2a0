#pragma once
// The display name and bar colour of each kind of timing the timing card shows.

#include "models/classes/summary_timing_accuracy.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

struct SummaryTimingAccuracyTypeExtension {
    // "Streak", "Perfect", "Early", "Late", "Missed", "Misplayed".
    static const char* name(SummaryTimingAccuracyType type);
    static juce::Colour color(SummaryTimingAccuracyType type);
};

}  // namespace kelvanto
