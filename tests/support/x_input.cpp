#include "support/x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace kelvanto::testing {
namespace {
Display* x(void* display)
{
    return static_cast<Display*>(display);
}
}  // namespace

XInput::XInput()
{
    Display* opened = XOpenDisplay(nullptr);
    display_ = opened;
    if (opened == nullptr)
        throw std::runtime_error("no X display for the keyboard and mouse");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x(display_), &event, &error, &major, &minor)) {
        XCloseDisplay(x(display_));
        throw std::runtime_error("the X display has no XTest extension");
    }
}

XInput::~XInput()
{
    if (otherWindow_ != 0)
        XDestroyWindow(x(display_), otherWindow_);
    XCloseDisplay(x(display_));
}

void XInput::key(unsigned long keysym, bool withShift)
{
    const KeyCode code = XKeysymToKeycode(x(display_), keysym);
    if (code == 0)
        throw std::runtime_error("no key for keysym " + std::to_string(keysym));
    // A character on the key's second level (capitals, "@") needs Shift held.
    const bool shifted = withShift ||
        (XkbKeycodeToKeysym(x(display_), code, 0, 0) != keysym && XkbKeycodeToKeysym(x(display_), code, 0, 1) == keysym);
    const KeyCode shift = XKeysymToKeycode(x(display_), XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(x(display_), shift, True, CurrentTime);
    XTestFakeKeyEvent(x(display_), code, True, CurrentTime);
    XTestFakeKeyEvent(x(display_), code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(x(display_), shift, False, CurrentTime);
    // Waits until the server has handled the key, so that it is on its way to the window before
    // the caller starts counting the time the app gets to handle it.
    XSync(x(display_), False);
}

void XInput::focusWindowOf(juce::Component& component)
{
    if (auto* peer = component.getPeer()) {
        XSetInputFocus(x(display_), static_cast<Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())), RevertToParent,
                       CurrentTime);
        XSync(x(display_), False);
    }
}

void XInput::focusAnotherWindow()
{
    Display* display = x(display_);
    if (otherWindow_ == 0) {
        // A corner of the screen, away from the app's window at the top left.
        const int screen = DefaultScreen(display);
        const int size = 8;
        otherWindow_ = XCreateSimpleWindow(display, RootWindow(display, screen), DisplayWidth(display, screen) - size,
                                           DisplayHeight(display, screen) - size, size, size, 0, 0, 0);
        XMapWindow(display, otherWindow_);
        // With no window manager, the window is viewable (and can take the focus) once mapped.
        XSync(display, False);
    }
    XSetInputFocus(display, otherWindow_, RevertToParent, CurrentTime);
    XSync(display, False);
}

void XInput::type(const std::string& text)
{
    // Latin-1 keysyms are the characters' own codes.
    for (const char c : text)
        key(static_cast<unsigned char>(c));
}

void XInput::press(const std::string& keyName)
{
    const std::string shiftPrefix = "shift+";
    const bool withShift = keyName.rfind(shiftPrefix, 0) == 0;
    const auto name = withShift ? keyName.substr(shiftPrefix.size()) : keyName;
    const KeySym keysym = XStringToKeysym(name.c_str());
    if (keysym == NoSymbol)
        throw std::runtime_error("no key named " + name);
    key(keysym, withShift);
}

void XInput::click(juce::Component& component, int clicks)
{
    click(component, component.getLocalBounds().getCentre(), clicks);
}

void XInput::click(juce::Component& component, juce::Point<int> local, int clicks)
{
    const auto onScreen = component.localPointToGlobal(local);
    // A hand takes a moment between moving and pressing, and between pressing and letting go.
    XTestFakeMotionEvent(x(display_), -1, onScreen.x, onScreen.y, CurrentTime);
    XSync(x(display_), False);
    for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(x(display_), 1, True, 20);
        XTestFakeButtonEvent(x(display_), 1, False, 40);
    }
    XSync(x(display_), False);
}

void XInput::turnWheel(juce::Component& component, int notches)
{
    const auto onScreen = component.localPointToGlobal(component.getLocalBounds().getCentre());
    XTestFakeMotionEvent(x(display_), -1, onScreen.x, onScreen.y, CurrentTime);
    const unsigned int button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(x(display_), button, True, 10);
        XTestFakeButtonEvent(x(display_), button, False, 10);
    }
    XSync(x(display_), False);
}

void XInput::drag(juce::Component& component, juce::Point<int> by)
{
    const auto from = component.localPointToGlobal(component.getLocalBounds().getCentre());
    XTestFakeMotionEvent(x(display_), -1, from.x, from.y, CurrentTime);
    XTestFakeButtonEvent(x(display_), 1, True, 20);
    constexpr int steps = 12;
    for (int step = 1; step <= steps; ++step) {
        const auto at = from + by * step / steps;
        XTestFakeMotionEvent(x(display_), -1, at.x, at.y, 15);
    }
    XTestFakeButtonEvent(x(display_), 1, False, 40);
    XSync(x(display_), False);
}

}  // namespace kelvanto::testing
