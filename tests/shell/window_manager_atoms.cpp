#include "window_manager_atoms.h"

#include <X11/Xlib.h>

bool createWindowManagerAtoms()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE",
                           "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_MOTIF_WM_HINTS"};
    for (const char* name : names)
        XInternAtom(display, name, False);
    // Stays open: an X server resets (and forgets its atoms) when its last client leaves.
    XSync(display, False);
    return true;
}
