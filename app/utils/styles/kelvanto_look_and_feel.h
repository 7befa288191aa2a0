#pragma once
// The thin adapter from the theme to JUCE: copies the theme's colours into JUCE's colour slots,
// answers every font request with the embedded Montserrat typeface of the requested weight, and
// shows scroll bars only while their view scrolls.

#include "runtime/Scheduler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class KelvantoLookAndFeel : public juce::LookAndFeel_V4 {
public:
    KelvantoLookAndFeel();

    // A font's weight comes from its typeface style ("Regular", "Medium", "SemiBold", "Bold") or
    // its bold flag; every family maps to Montserrat, so no system font is ever used.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // A scroll bar draws nothing until its view scrolls; then a thin rounded thumb shows, and stays
    // `scrollBarLinger` after the last move (on the task scheduler's clock), or while the pointer
    // is on it or drags it.
    static constexpr runtime::Milliseconds scrollBarLinger{900};
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // The app-wide instance, also installed as JUCE's default look-and-feel by ScopedAppLookAndFeel.
    static KelvantoLookAndFeel& shared();
};

// Makes the app's look-and-feel JUCE's default while it lives (the root view, scenes, tests).
class ScopedAppLookAndFeel {
public:
    ScopedAppLookAndFeel();
    ~ScopedAppLookAndFeel();
    ScopedAppLookAndFeel(const ScopedAppLookAndFeel&) = delete;
    ScopedAppLookAndFeel& operator=(const ScopedAppLookAndFeel&) = delete;

private:
    juce::LookAndFeel* previous_;
};

}  // namespace kelvanto
