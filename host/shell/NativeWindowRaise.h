#pragma once
// Raises a window above its siblings on the X server. The framework only asks the window manager
// to activate a window, a request nobody answers on a desktop without one.

// `nativeHandle` is the window's X id as the framework's peer gives it.
void raiseNativeWindow(void* nativeHandle);
