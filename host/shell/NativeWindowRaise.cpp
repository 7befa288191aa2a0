/*
 * Raises one window over a short-lived X connection of its own, doing nothing when no display
 * opens.
 */
#include "NativeWindowRaise.h"

#include <X11/Xlib.h>

#include <cstdint>

void raiseNativeWindow(void* nativeHandle)
{
    if (nativeHandle == nullptr)
        return;
    if (Display* display = XOpenDisplay(nullptr)) {
        XRaiseWindow(display, static_cast<::Window>(reinterpret_cast<std::uintptr_t>(nativeHandle)));
        XCloseDisplay(display);  // sends the request
    }
}
