#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace battle {

// Which of SDL's video drivers the window may use. Unless SDL_VIDEODRIVER
// names one, only drivers that show a window to someone are tried: without a
// display SDL would otherwise fall back to its invisible "offscreen" driver and
// the game would run where nobody sees it. A SDL_VIDEODRIVER that names only
// such invisible drivers is refused: the reason is returned. Call before
// SDL_Init.
std::optional<std::string> RestrictToVisibleVideoDrivers();

// The display the window opens on, for a message: display ":0", or Wayland
// display "wayland-0", the name quoted.
std::string DisplayNameForMessage();

// Why a display that accepted the connection has said nothing for seconds, in
// words for the user: "display ":0" does not answer (nothing within 5 s)".
// Before the X library reaches the display it reads the X authority file
// (XAUTHORITY, else ~/.Xauthority); one that is no regular file, such as
// /dev/zero or a FIFO nobody writes to, holds it for ever, and is named
// instead. Called before the connection is made.
std::string DescribeSilentDisplay(int seconds);

// Why no window could be opened, in words for the user: sdl_error is what SDL
// reported, library_says the first line the display's own libraries wrote on
// stderr meanwhile (empty when none).
std::string DescribeVideoFailure(const std::string& sdl_error, const std::string& library_says);

// Why the window failed once SDL had started: sdl_error, or that the process
// ran out of descriptors.
std::string DescribeWindowFailure(const std::string& sdl_error);

// The system's error number in words; a process out of descriptors is told
// so, with its limit.
std::string DescribeSystemError(int error_number);

}  // namespace battle
