#pragma once
// Whether the desktop session has a D-Bus session bus, and a guard against starting one. Without a
// session bus in the environment, D-Bus libraries start a bus of their own ("autolaunch") when a
// display is there, and that bus, with the services it activates, outlives the program.

namespace kelvanto::runtime {

// True when the environment names a session bus (DBUS_SESSION_BUS_ADDRESS, not "disabled:") or
// the user's runtime folder holds the bus socket ($XDG_RUNTIME_DIR/bus).
bool sessionBusAvailable();

// Without a session bus, sets DBUS_SESSION_BUS_ADDRESS to "disabled:", an address no D-Bus
// library can reach or launch, so that nothing in the process starts a bus. Call it first thing,
// before any other thread runs.
void preventSessionBusLaunch();

}  // namespace kelvanto::runtime
