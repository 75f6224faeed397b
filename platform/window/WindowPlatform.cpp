#include "platform/window/WindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <span>
#include <vector>

#include "platform/GridRaster.h"
#include "platform/Icon.h"
#include "platform/window/VideoDrivers.h"

namespace battle {
namespace {

constexpr const char* kWindowTitle = "Untitled";

// Shift, Ctrl, Alt, AltGr, the Super keys and the lock keys: pressed alone they
// only change what the next key means (Alt is the first half of Alt+Enter and
// of the desktop's Alt+Tab), so they neither cut a pause short nor answer the
// closing prompt.
bool IsModifierOrLock(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// F11, and Enter with Alt held, switch between the window and the whole screen.
bool IsFullscreenToggle(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

// SDL turns SIGINT and SIGTERM into a quit request, the same as closing the
// window; a hang-up (the session ending) is passed on as SIGTERM so that it
// ends the game the same way. raise is safe in a signal handler.
void PassHangUpOnAsTerminate(int /*signal*/) { std::raise(SIGTERM); }

// Only while SDL answers SIGTERM itself: a program started with SIGTERM
// ignored, or with SIGHUP ignored (nohup), keeps what it was given.
bool HandleHangUpAsTerminate() {
  struct sigaction terminate {};
  struct sigaction hang_up {};
  if (sigaction(SIGTERM, nullptr, &terminate) != 0 || sigaction(SIGHUP, nullptr, &hang_up) != 0) {
    return false;
  }
  if (terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN ||
      hang_up.sa_handler != SIG_DFL) {
    return false;
  }
  hang_up.sa_handler = PassHangUpOnAsTerminate;
  sigemptyset(&hang_up.sa_mask);
  hang_up.sa_flags = 0;
  return sigaction(SIGHUP, &hang_up, nullptr) == 0;
}

}  // namespace

WindowPlatform::WindowPlatform(LiveOptions options)
    : Platform(std::move(options.random), options.reseed_from_clock),
      milliseconds_per_second_(std::max(0, options.milliseconds_per_second)),
      pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

std::unique_ptr<WindowPlatform> WindowPlatform::Open(LiveOptions options, std::string& error) {
  std::unique_ptr<WindowPlatform> platform(new WindowPlatform(std::move(options)));
  // Whatever fails below, the destructor releases what was made before it.
  const auto fail = [&error]() {
    error = SDL_GetError();
    if (error.empty()) error = "unknown SDL error";
    return nullptr;
  };
  RestrictToVisibleVideoDrivers();
  // One 640 x 480 page of text a second needs no GPU: SDL's software renderer
  // starts faster, holds a fraction of the memory of a GL context and idles
  // cheaper. The environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION)
  // still has the last word.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = DescribeVideoFailure(SDL_GetError());
    return nullptr;
  }
  platform->sdl_started_ = true;
  platform->hang_up_handled_ = HandleHangUpAsTerminate();
  platform->window_ =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth,
                       kScreenHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (platform->window_ == nullptr) return fail();
  // The game's icon in the title bar and the task switcher, as installed.
  std::vector<std::uint32_t> icon = DrawIcon(kWindowIconSize);
  if (SDL_Surface* surface =
          SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kWindowIconSize, kWindowIconSize, 32,
                                             kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(platform->window_, surface);
    SDL_FreeSurface(surface);
  }
  // Smaller than the page, the font could no longer be drawn pixel for pixel.
  SDL_SetWindowMinimumSize(platform->window_, kScreenWidth, kScreenHeight);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  platform->renderer_ = SDL_CreateRenderer(platform->window_, -1, 0);
  if (platform->renderer_ == nullptr) return fail();
  // However large the window, the page keeps its 640 x 480 pixels, scaled by
  // the largest whole factor that fits and centred on black.
  if (SDL_RenderSetLogicalSize(platform->renderer_, kScreenWidth, kScreenHeight) != 0 ||
      SDL_RenderSetIntegerScale(platform->renderer_, SDL_TRUE) != 0 ||
      SDL_SetRenderDrawColor(platform->renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE) != 0) {
    return fail();
  }
  platform->texture_ = SDL_CreateTexture(platform->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (platform->texture_ == nullptr) return fail();
  // The game reads no text; keep the input method out of the way.
  SDL_StopTextInput();
  platform->Present();
  return platform;
}

WindowPlatform::~WindowPlatform() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // Before SDL_Quit gives SIGTERM back its default action.
  if (hang_up_handled_) std::signal(SIGHUP, SIG_DFL);
  if (sdl_started_) SDL_Quit();
}

void WindowPlatform::Present() {
  if (texture_ == nullptr) return;
  RasteriseGrid(Grid(), std::span<std::uint32_t, kScreenWidth * kScreenHeight>(pixels_));
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(),
                    kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  ShowTexture();
}

void WindowPlatform::ShowTexture() {
  // Clears the whole window, the black border around the page included.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowPlatform::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // When the desktop refuses, the window simply stays as it is.
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Present();
}

void WindowPlatform::DiscardKeyPresses() {
  // Pump first so that presses still waiting in the display connection are
  // queued, and so dropped, too.
  SDL_PumpEvents();
  // A fullscreen key pressed while the game was busy still counts.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1) {
    if (IsFullscreenToggle(event.key.keysym) && event.key.repeat == 0) ToggleFullscreen();
  }
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

bool WindowPlatform::EndsWait(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      StopRunning();
      return true;
    case SDL_KEYDOWN:
      if (IsFullscreenToggle(event.key.keysym)) {
        // Holding the key down does not make the window flicker.
        if (event.key.repeat == 0) ToggleFullscreen();
        return false;
      }
      // Auto-repeat counts as well: holding a key runs the battle fast.
      return !IsModifierOrLock(event.key.keysym.sym);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          StopRunning();
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // A new size or a window uncovered: draw the page again at once, so
          // that it never shows black or half of an old frame.
          Present();
          return false;
        default:
          // Focus, mouse and moves change nothing on the page.
          return false;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Present();
      return false;
    default:
      return false;
  }
}

void WindowPlatform::Pause(int seconds) {
  if (!IsRunning()) return;
  Present();
  DiscardKeyPresses();
  const Uint64 wait =
      static_cast<Uint64>(std::max(0, seconds)) * static_cast<Uint64>(milliseconds_per_second_);
  const Uint64 deadline = SDL_GetTicks64() + wait;
  SDL_Event event;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    bool got_event = false;
    if (now < deadline) {
      const int timeout = static_cast<int>(std::min<Uint64>(deadline - now, INT_MAX));
      got_event = SDL_WaitEventTimeout(&event, timeout) == 1;
    } else {
      // Time is up: still look at what is queued, so that a close is seen
      // even when pauses take no time at all.
      got_event = SDL_PollEvent(&event) == 1;
      if (!got_event) return;
    }
    if (got_event && EndsWait(event)) return;
  }
}

void WindowPlatform::EndProgram() {
  if (!IsRunning()) return;
  WriteClosingPrompt();
  Present();
  DiscardKeyPresses();
  SDL_Event event;
  while (SDL_WaitEvent(&event) == 1) {
    if (EndsWait(event)) break;
  }
  StopRunning();
}

}  // namespace battle
