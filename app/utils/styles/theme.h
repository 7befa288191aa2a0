#pragma once
// The app's colours as plain data. Views and painters take their colours from here; the
// look-and-feel copies them into JUCE's colour slots.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

struct Theme {
    // The app's primary colour, also the body text colour.
    static inline const juce::Colour primary{0xFF696969};
    // Primary buttons, selections, error frames and texts, links.
    static inline const juce::Colour accentRed{0xFFFF1744};
    // Running text (the body group of the text theme).
    static inline const juce::Colour bodyGrey{0xFF696969};
    static inline const juce::Colour titleGrey{0xFF464646};
    // Page, dialog and sheet background.
    static inline const juce::Colour pageBackground{0xFFEFEFEF};
    // Cards and light surfaces (also the popover bubble).
    static inline const juce::Colour cardBackground{0xFFF8F8F8};
    // Disabled controls, hints and neutral borders.
    static inline const juce::Colour neutralGrey{0xFFADADAD};
    // The colour of the text styles that have none of their own (the display group, caption):
    // black at 54 %, the toolkit's default for those styles on a light theme.
    static inline const juce::Colour displayDefault{0x8A000000};
    // The barrier that dims the page behind a dialog or a sheet: black at 54 %.
    static inline const juce::Colour modalBarrier{0x8A000000};
    // The tab bar's top border line.
    static inline const juce::Colour tabBarBorder{0xFFDBDBDB};
    // Rules and dividers, the dot of a bullet row, and the light grey of inactive marks and tiles.
    static inline const juce::Colour lineGrey{0xFFC9C9C9};
    // The account check-mark circle.
    static inline const juce::Colour checkmarkGreen{0xFF2E8400};
    // The segmented switch's track.
    static inline const juce::Colour switchTrack{0xFFF5F5F5};
    static inline const juce::Colour white{0xFFFFFFFF};
    static inline const juce::Colour black{0xFF000000};
};

}  // namespace kelvanto
