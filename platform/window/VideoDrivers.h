#pragma once

#include <string>

namespace battle {

// Which of SDL's video drivers the window may use. Unless SDL_VIDEODRIVER
// names one, only drivers that show a window to someone are tried: without a
// display SDL would otherwise fall back to its invisible "offscreen" driver and
// the game would run where nobody sees it. Call before SDL_Init.
void RestrictToVisibleVideoDrivers();

// Why no window could be opened, in words for the user; sdl_error is what SDL
// reported.
std::string DescribeVideoFailure(const std::string& sdl_error);

}  // namespace battle
