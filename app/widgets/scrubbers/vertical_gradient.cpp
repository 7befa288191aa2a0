/*
 * Turns a list of colour stops into a JUCE gradient that runs straight down.
 */
#include "widgets/scrubbers/vertical_gradient.h"

namespace kelvanto {

juce::ColourGradient verticalGradient(std::initializer_list<GradientStop> stops, float top, float bottom)
{
    // The list must not be empty. Its first and last entries become the end colours whatever their
    // `at` says, so the loop adds only stops strictly between 0 and 1.
    const auto first = *stops.begin();
    const auto last = *(stops.end() - 1);
    juce::ColourGradient gradient(juce::Colour(first.argb), 0.0f, top, juce::Colour(last.argb), 0.0f, bottom, false);
    for (const auto& stop : stops)
        if (stop.at > 0.0f && stop.at < 1.0f)
            gradient.addColour(stop.at, juce::Colour(stop.argb));
    return gradient;
}

juce::ColourGradient verticalGradient5(const uint32_t (&colours)[5], float top, float bottom)
{
    return verticalGradient(
        {{0.0f, colours[0]}, {0.25f, colours[1]}, {0.5f, colours[2]}, {0.75f, colours[3]}, {1.0f, colours[4]}}, top, bottom);
}

}  // namespace kelvanto
