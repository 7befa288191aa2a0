#pragma once
// `Kelvanto --screenshot FILE --after MS`: the program writes a PNG picture of its window MS
// milliseconds after start and then quits (for checks under a virtual display).

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

struct ScreenshotRequest {
    juce::File file;
    int afterMilliseconds = 0;

    // The request in the command line's arguments; nothing when there is none. A request with a
    // missing file or a delay that is not a whole number of at least 0 is refused with `error`.
    static std::optional<ScreenshotRequest> parse(const juce::StringArray& arguments, juce::String& error);

    // Renders the component (the window with its content) and writes it as PNG; false on failure.
    static bool write(juce::Component& component, const juce::File& file);
};
