#pragma once

namespace battle {

// Keeps the D-Bus library under SDL from starting a program. Without
// DBUS_SESSION_BUS_ADDRESS it would fall back to "autolaunch:", which runs
// dbus-launch and, when that is not installed, looks it up through PATH (so a
// dbus-launch in the current folder, with "." or an empty entry in PATH, would
// run). The game only needs a session bus that is already there: the user's
// own in $XDG_RUNTIME_DIR/bus, where the library would look first, is named
// outright; with none, the bus is disabled. Call before SDL_Init.
void UseOnlyARunningSessionBus();

}  // namespace battle
