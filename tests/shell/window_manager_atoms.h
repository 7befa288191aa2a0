#pragma once
// A bare X server has no window manager, so the atoms that one would create do not exist yet, and
// the toolkit's window set-up fails on them. Creating them makes the server look like a desktop.
// The connection stays open for the process's life. False when no X display can be opened.
bool createWindowManagerAtoms();

#include <vector>

// The window's _NET_WM_ICON property as the desktop reads it: width, height, then one ARGB value
// per pixel. Empty when the window has none. `nativeHandle` is the peer's X window id.
std::vector<unsigned long> windowIconProperty(void* nativeHandle);
