/*
 * Two stateless lookups give a timing type its label and its opaque bar colour; the names are
 * string literals, so callers may keep the pointers.
 */
#include "widgets/results/summary_timing_accuracy_type_extension.h"

namespace kelvanto {

const char* SummaryTimingAccuracyTypeExtension::name(SummaryTimingAccuracyType type)
{
    switch (type) {
    case SummaryTimingAccuracyType::streak:
        return "Streak";
    case SummaryTimingAccuracyType::perfect:
        return "Perfect";
    case SummaryTimingAccuracyType::early:
        return "Early";
    case SummaryTimingAccuracyType::late:
        return "Late";
    case SummaryTimingAccuracyType::missed:
        return "Missed";
    case SummaryTimingAccuracyType::misplayed:
        return "Misplayed";
    }
    // Reached only by a value outside the cases above. There is no default label, so compilers
    // that check enum switches can report a newly added type that has no name here.
    return "";
}

juce::Colour SummaryTimingAccuracyTypeExtension::color(SummaryTimingAccuracyType type)
{
    switch (type) {
    case SummaryTimingAccuracyType::streak:
        return juce::Colour(0xFFC8A900);
    case SummaryTimingAccuracyType::perfect:
        return juce::Colour(0xFF00A21F);
    case SummaryTimingAccuracyType::early:
        return juce::Colour(0xFFFF9D00);
    case SummaryTimingAccuracyType::late:
        return juce::Colour(0xFFFF6C00);
    case SummaryTimingAccuracyType::missed:
        return juce::Colour(0xFFE8002D);
    case SummaryTimingAccuracyType::misplayed:
        return juce::Colour(0xFFC90027);
    }
    // The same fallback as for the name: an unlisted value gives a bar that paints nothing.
    return juce::Colours::transparentBlack;
}

}  // namespace kelvanto
