#pragma once
// A player's keyboard and mouse on the X display the test runs on (XTest): the key presses and
// clicks travel through the X server to the window, which hands them to its focused or hovered
// component as it does a real keyboard's and mouse's. The display must be a private one (see
// tests/shell/run_with_xvfb.sh).

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace kelvanto::testing {

class XInput {
public:
    // Opens the display named by DISPLAY; throws when there is none or it lacks XTest.
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // Gives the window that shows `component` the X server's keyboard focus (a desktop's window
    // manager would, on a click; the private display has none).
    void focusWindowOf(juce::Component& component);
    // Gives the keyboard focus to a small window of the test's own, as a player does who switches
    // to another program (to copy a code from a mail); the app's window loses it.
    void focusAnotherWindow();
    // Types `text` (printable ASCII), one key press and release per character.
    void type(const std::string& text);
    // Presses and releases one key: "Escape", "Return", "Tab", "BackSpace" (X key names), with
    // Shift held for a name that starts with "shift+" ("shift+Tab").
    void press(const std::string& keyName);
    // Moves the pointer over the centre of `component` (or `local`, in its coordinates) and clicks
    // `clicks` times in quick succession.
    void click(juce::Component& component, int clicks = 1);
    void click(juce::Component& component, juce::Point<int> local, int clicks = 1);
    // Moves the pointer over the centre of `component` and turns the mouse wheel by `notches`
    // (down when positive), as the X server reports a wheel: presses of buttons 4 (up) and 5 (down).
    void turnWheel(juce::Component& component, int notches);
    // Presses the left button over the centre of `component`, moves the pointer by `by` in steps
    // and lets go there.
    void drag(juce::Component& component, juce::Point<int> by);

private:
    void key(unsigned long keysym, bool withShift = false);
    void* display_ = nullptr;  // the X connection (Display*)
    unsigned long otherWindow_ = 0;  // the other program's window (an X Window), made when first needed
};

}  // namespace kelvanto::testing
