#include "frontends/window/VideoDrivers.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ShownText.h"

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

// Drivers that draw into memory only ("evdev" is the dummy driver reading the
// keyboard's device).
bool IsInvisible(std::string_view name) {
  for (const std::string_view invisible : {"dummy", "offscreen", "evdev"}) {
    if (name.size() == invisible.size() &&
        SDL_strncasecmp(name.data(), invisible.data(), name.size()) == 0) {
      return true;
    }
  }
  return false;
}

std::vector<std::string_view> SplitList(std::string_view list) {
  std::vector<std::string_view> names;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (!name.empty()) names.push_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

// Whether the process is short of descriptors: a display connection takes a
// handful (the socket, the authority file, the shared memory of the page), so
// fewer free than that means no display can be reached, whatever SDL says.
bool OutOfDescriptors() {
  constexpr int kNeeded = 8;
  std::array<int, kNeeded> probes{};
  int opened = 0;
  while (opened < kNeeded) {
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) break;
    probes[static_cast<std::size_t>(opened++)] = probe;
  }
  const int error_number = errno;
  for (int index = 0; index < opened; ++index) close(probes[static_cast<std::size_t>(index)]);
  return opened < kNeeded && (error_number == EMFILE || error_number == ENFILE);
}

}  // namespace

std::optional<std::string> RestrictToVisibleVideoDrivers() {
  if (UserNamedVideoDriver()) {
    const std::string named = SDL_getenv("SDL_VIDEODRIVER");
    std::string visible;
    for (const std::string_view name : SplitList(named)) {
      if (IsInvisible(name)) continue;
      if (!visible.empty()) visible += ',';
      visible += name;
    }
    if (visible.empty()) {
      return "SDL_VIDEODRIVER=" + QuotedText(named) +
             " draws the game where no one can see it; unset it to use the display";
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, visible.c_str(), SDL_HINT_OVERRIDE);
    return std::nullopt;
  }
  std::string drivers;
  for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
    const std::string_view name = SDL_GetVideoDriver(index);
    if (IsInvisible(name)) continue;
    if (name == "wayland" && !WaylandReachable()) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  // An empty list would let SDL pick any driver again.
  if (drivers.empty()) drivers = "none";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return std::nullopt;
}

std::string DisplayNameForMessage() {
  if (IsSet("DISPLAY")) return "display " + QuotedText(SDL_getenv("DISPLAY"));
  if (IsSet("WAYLAND_DISPLAY"))
    return "Wayland display " + QuotedText(SDL_getenv("WAYLAND_DISPLAY"));
  return "the display";
}

namespace {

// What kind of file an authority file is that is no regular file, as the
// user would call it: "a character device".
std::string KindOfFile(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

std::string DescribeSilentDisplay(int seconds) {
  const std::string within = std::to_string(seconds) + " s";
  // The X library reads the authority file only on its way to an X display.
  if (IsSet("DISPLAY")) {
    const bool named = IsSet("XAUTHORITY");
    std::string path;
    if (named) {
      path = SDL_getenv("XAUTHORITY");
    } else if (IsSet("HOME")) {
      path = std::string(SDL_getenv("HOME")) + "/.Xauthority";
    }
    struct stat status {};
    if (!path.empty() && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
      return "the X authority file " + QuotedText(path) + (named ? " (XAUTHORITY)" : "") +
             " gives no cookie within " + within + ": it is " + KindOfFile(status.st_mode) +
             ", not a regular file";
    }
  }
  return DisplayNameForMessage() + " does not answer (nothing within " + within + ")";
}

std::string DescribeVideoFailure(const std::string& sdl_error, const std::string& library_says) {
  if (OutOfDescriptors()) return DescribeSystemError(EMFILE);
  const std::string cause = library_says.empty() ? sdl_error : library_says;
  if (UserNamedVideoDriver()) return PrintableText(cause);
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    return "no display found (DISPLAY is not set)";
  }
  if (IsSet("DISPLAY")) {
    return "cannot reach " + DisplayNameForMessage() + " (" + PrintableText(cause) + ")";
  }
  return "no display found (" + PrintableText(cause) + ")";
}

std::string DescribeWindowFailure(const std::string& sdl_error) {
  if (OutOfDescriptors()) return DescribeSystemError(EMFILE);
  return sdl_error.empty() ? "unknown SDL error" : PrintableText(sdl_error);
}

std::string DescribeSystemError(int error_number) {
  if (error_number == EMFILE || error_number == ENFILE) {
    rlimit limit{};
    std::string text = "too many open files";
    if (error_number == EMFILE && getrlimit(RLIMIT_NOFILE, &limit) == 0 &&
        limit.rlim_cur != RLIM_INFINITY) {
      text += " (this process may open " + std::to_string(limit.rlim_cur) + "; see ulimit -n)";
    }
    return text;
  }
  return std::strerror(error_number);
}

}  // namespace battle
