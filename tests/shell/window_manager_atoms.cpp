#include "window_manager_atoms.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace {
// The connection that keeps the atoms alive, held for the whole process (volatile: nothing reads
// it, and the store must stay).
Display* volatile atomKeeper = nullptr;
}  // namespace

bool createWindowManagerAtoms()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "WM_TAKE_FOCUS",
                           "WM_STATE",
                           "WM_CHANGE_STATE",
                           "_NET_WM_PING",
                           "_NET_WM_PID",
                           "_NET_WM_STATE",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_COMBO",
                           "_MOTIF_WM_HINTS"};
    for (const char* name : names)
        XInternAtom(display, name, False);
    // Stays open: an X server resets (and forgets its atoms) when its last client leaves.
    XSync(display, False);
    atomKeeper = display;
    return true;
}

std::vector<unsigned long> windowIconProperty(void* nativeHandle)
{
    std::vector<unsigned long> values;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, static_cast<Window>(reinterpret_cast<uintptr_t>(nativeHandle)),
                           XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
        values.assign(longs, longs + count);
        XFree(data);
    }
    XCloseDisplay(display);
    return values;
}
