#include "frontends/window/PageWindow.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "frontends/window/StderrCapture.h"
#include "frontends/window/VideoDrivers.h"
#include "frontends/window/X11Errors.h"

namespace battle {

bool StartVideo(std::string& error) {
  // One page of text a second needs no GPU: SDL's software renderer starts
  // faster, holds a fraction of the memory of a GL context and idles cheaper.
  // The environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) still
  // has the last word.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The game's window and the viewer's alike may close while SDL wakes its
  // own event wait.
  ForgiveWakeUpsOfClosedWindows();
  StderrCapture capture;
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  const std::string library_says = capture.Finish();
  if (!started) {
    error = DescribeVideoFailure(SDL_GetError(), FirstLine(library_says));
    return false;
  }
  // Said on the way to a window that opened: not held back.
  std::fputs(library_says.c_str(), stderr);
  return true;
}

bool PageWindow::Open(const char* title, int width, int height, std::string& error, int display,
                      bool fullscreen) {
  const auto fail = [&error]() {
    error = DescribeWindowFailure(SDL_GetError());
    return false;
  };
  int position = SDL_WINDOWPOS_UNDEFINED;
  if (display >= 0) {
    const int displays = SDL_GetNumVideoDisplays();
    if (display >= displays) {
      error = "there is no screen " + std::to_string(display) + ": this display has " +
              std::to_string(displays) + (displays == 1 ? " screen" : " screens") +
              ", numbered from 0";
      return false;
    }
    position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  window = SDL_CreateWindow(
      title, position, position, width, height,
      SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) return fail();
  // Smaller than the page, the font could no longer be drawn pixel for pixel.
  SDL_SetWindowMinimumSize(window, width, height);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return fail();
  // However large the window, the page keeps its pixels, scaled by the
  // largest whole factor that fits and centred on black.
  if (SDL_RenderSetLogicalSize(renderer, width, height) != 0 ||
      SDL_RenderSetIntegerScale(renderer, SDL_TRUE) != 0 ||
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE) != 0) {
    return fail();
  }
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              width, height);
  if (texture == nullptr) return fail();
  // The game reads no text; keep the input method out of the way.
  SDL_StopTextInput();
  return true;
}

}  // namespace battle
