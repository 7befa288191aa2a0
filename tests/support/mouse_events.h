#pragma once
// Mouse events made by hand, for scenes and tests that show or check a pressed or dragged state.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::testing {

// An event on `component` at `position`, for a press that went down at `downPosition`.
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, now, downPosition, now, 1, position != downPosition);
}

inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position)
{
    return mouseEventAt(component, position, position);
}

}  // namespace kelvanto::testing
