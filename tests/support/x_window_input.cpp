/*
 * Sends pointer, button and key events through XTest, and focus and resize requests directly, over
 * one X connection kept for the object's life. When the display can't be opened or lacks XTest,
 * the connection stays null and the sending methods silently do nothing, so callers learn of it
 * only from isOpen(). Requests are flushed but not awaited: a method may return before the server
 * has acted.
 */
#include "support/x_window_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kelvanto::testing {

struct XWindowInput::Connection {
    Display* display = nullptr;
};

XWindowInput::XWindowInput()
    : connection_(std::make_unique<Connection>())
{
    connection_->display = XOpenDisplay(nullptr);
    if (connection_->display == nullptr)
        return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Nulling the closed display makes isOpen() false and keeps the destructor from closing it
    // twice.
    if (!XTestQueryExtension(connection_->display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(connection_->display);
        connection_->display = nullptr;
    }
}

XWindowInput::~XWindowInput()
{
    if (connection_->display != nullptr)
        XCloseDisplay(connection_->display);
}

bool XWindowInput::isOpen() const
{
    return connection_->display != nullptr;
}

void XWindowInput::moveTo(int x, int y)
{
    if (!isOpen())
        return;
    // Screen -1 is the one the pointer is on; x and y count from its root window's corner.
    XTestFakeMotionEvent(connection_->display, -1, x, y, CurrentTime);
    XFlush(connection_->display);
}

// The button stays down until releaseButton(), so moveTo() calls in between make a drag.
void XWindowInput::pressButton()
{
    if (!isOpen())
        return;
    XTestFakeButtonEvent(connection_->display, 1, True, CurrentTime);
    XFlush(connection_->display);
}

void XWindowInput::releaseButton()
{
    if (!isOpen())
        return;
    XTestFakeButtonEvent(connection_->display, 1, False, CurrentTime);
    XFlush(connection_->display);
}

void XWindowInput::pressKey(const std::string& keyName)
{
    if (!isOpen())
        return;
    const KeySym symbol = XStringToKeysym(keyName.c_str());
    // Only the key is looked up, not its Shift level: "A" presses the same key as "a".
    const KeyCode code = XKeysymToKeycode(connection_->display, symbol);
    if (code == 0)
        return;
    XTestFakeKeyEvent(connection_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(connection_->display, code, False, 20);
    XFlush(connection_->display);
}

void XWindowInput::pressKeyWith(const std::string& modifierName, const std::string& keyName)
{
    if (!isOpen())
        return;
    const KeyCode modifier = XKeysymToKeycode(connection_->display, XStringToKeysym(modifierName.c_str()));
    const KeyCode key = XKeysymToKeycode(connection_->display, XStringToKeysym(keyName.c_str()));
    if (modifier == 0 || key == 0)
        return;
    // The modifier encloses the key; three 20 ms delays release it about 60 ms after its press.
    XTestFakeKeyEvent(connection_->display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(connection_->display, key, True, 20);
    XTestFakeKeyEvent(connection_->display, key, False, 20);
    XTestFakeKeyEvent(connection_->display, modifier, False, 20);
    XFlush(connection_->display);
}

void XWindowInput::focus(void* nativeWindow)
{
    if (!isOpen() || nativeWindow == nullptr)
        return;
    // The pointer's value is itself the X window ID. The window must be viewable, or the server
    // answers with a BadMatch error.
    XSetInputFocus(connection_->display, static_cast<Window>(reinterpret_cast<uintptr_t>(nativeWindow)), RevertToParent,
                   CurrentTime);
    XFlush(connection_->display);
}

void XWindowInput::resize(void* nativeWindow, int width, int height)
{
    if (!isOpen() || nativeWindow == nullptr)
        return;
    // Both sizes must be at least 1: X rejects zero, and the cast makes negatives huge.
    XResizeWindow(connection_->display, static_cast<Window>(reinterpret_cast<uintptr_t>(nativeWindow)),
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(connection_->display);
}

}  // namespace kelvanto::testing
