#pragma once
// Values derived from the window's display: its device pixel ratio and the asset scale folder
// that picks the image resolution for it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::MediaQueryExtension {

// The asset sub-folder for a device pixel ratio: "3.0x/" above 2.5, "2.0x/" above 1.5, else "".
juce::String scaleFolder(double devicePixelRatio);

// The pixels per point of the folder ("3.0x/" -> 3, "2.0x/" -> 2, anything else -> 1).
float scaleOfFolder(const juce::String& folder);

// The device pixel ratio of the display that shows `context` (the main display when it is not on
// screen, 1 without any display).
double devicePixelRatio(const juce::Component* context);

}  // namespace kelvanto::MediaQueryExtension
