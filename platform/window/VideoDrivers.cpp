#include "platform/window/VideoDrivers.h"

#include <SDL.h>

#include <string_view>

namespace battle {
namespace {

bool IsSet(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && *value != '\0';
}

bool UserNamedVideoDriver() { return IsSet("SDL_VIDEODRIVER"); }

// The Wayland client library complains on stderr when it has no runtime
// folder to find a compositor in; there is then nothing to connect to anyway.
bool WaylandReachable() {
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  return IsSet("XDG_RUNTIME_DIR") || IsSet("WAYLAND_SOCKET") ||
         (display != nullptr && display[0] == '/');
}

}  // namespace

void RestrictToVisibleVideoDrivers() {
  if (UserNamedVideoDriver()) return;
  std::string drivers;
  for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
    const std::string_view name = SDL_GetVideoDriver(index);
    if (name == "offscreen" || name == "dummy") continue;
    if (name == "wayland" && !WaylandReachable()) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  // An empty list would let SDL pick any driver again.
  if (drivers.empty()) drivers = "none";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

std::string DescribeVideoFailure(const std::string& sdl_error) {
  if (UserNamedVideoDriver()) return sdl_error;
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    return "no display found (DISPLAY is not set)";
  }
  if (IsSet("DISPLAY")) {
    return std::string("cannot reach display ") + SDL_getenv("DISPLAY") + " (" + sdl_error + ")";
  }
  return "no display found (" + sdl_error + ")";
}

}  // namespace battle
