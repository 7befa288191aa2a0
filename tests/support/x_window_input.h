#pragma once
// Real input through the X server: the pointer moves and clicks and keys go down and up as a
// user's would (XTEST), so the toolkit receives them from its window like any other event. Screen
// coordinates are the X screen's pixels (the window's scale is 1 on a private Xvfb display).

#include <memory>
#include <string>

namespace kelvanto::testing {

class XWindowInput {
public:
    // Opens the display of $DISPLAY; isOpen() tells whether that worked and XTEST is there.
    XWindowInput();
    ~XWindowInput();
    XWindowInput(const XWindowInput&) = delete;
    XWindowInput& operator=(const XWindowInput&) = delete;

    bool isOpen() const;

    void moveTo(int x, int y);
    // The left button down or up where the pointer is.
    void pressButton();
    void releaseButton();
    // Presses and releases the key of an X key name ("Escape", "space", "Return").
    void pressKey(const std::string& keyName);
    // Presses a key while a modifier key ("Control_L") is held, as a shortcut is typed.
    void pressKeyWith(const std::string& modifierName, const std::string& keyName);
    // Gives the keyboard to the window (a bare X server has no window manager to do it).
    void focus(void* nativeWindow);
    // Resizes the window as a window manager would on a user's drag.
    void resize(void* nativeWindow, int width, int height);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace kelvanto::testing
