#pragma once
// The app's icon (assets/icon/kelvanto.svg, built into the program) for the window.

#include <juce_gui_basics/juce_gui_basics.h>

// The icon drawn at `size` x `size` pixels; an invalid image when the drawing cannot be read.
juce::Image appIcon(int size);
