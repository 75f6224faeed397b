#include "frontends/window/WindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "frontends/window/PageWindow.h"
#include "frontends/window/SessionBus.h"
#include "frontends/window/StderrCapture.h"
#include "frontends/window/VideoDrivers.h"
#include "frontends/window/X11Errors.h"
#include "platform/GridRaster.h"
#include "platform/Icon.h"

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

constexpr Uint64 kStopCheckMs = DisplayGuard::kStopCheckMilliseconds;

// The largest window the page is drawn into: the long side of the largest
// screens made (8K, 7680 pixels) both ways, so the page is scaled by at most
// 12 and the window's pixels stay near what such a screen needs (225 MiB)
// however large a window is asked for.
constexpr int kLargestWindowSide = 7680;

// Whether two cells look the same on the page: a blank is black whatever its
// colour.
bool LookAlike(const TextGrid::Cell& one, const TextGrid::Cell& other) {
  if (one.IsBlank() || other.IsBlank()) return one.IsBlank() && other.IsBlank();
  return one.character == other.character && one.color == other.color;
}

}  // namespace

WindowPlatform::WindowPlatform(LiveOptions options)
    : Platform(std::move(options.random), options.reseed_from_clock),
      milliseconds_per_second_(std::max(0, options.milliseconds_per_second)) {}

std::unique_ptr<WindowPlatform> WindowPlatform::Open(LiveOptions options, std::string& error) {
  std::function<void()> display_lost = std::move(options.display_lost);
  std::unique_ptr<WindowPlatform> platform(new WindowPlatform(std::move(options)));
  if (const std::optional<std::string> refusal = RestrictToVisibleVideoDrivers()) {
    error = *refusal;
    return nullptr;
  }
  UseOnlyARunningSessionBus();
  // Whatever fails below, the destructor releases what was made before it.
  if (!platform->guard_.Start(DescribeSilentDisplay(DisplayGuard::kConnectSeconds), error))
    return nullptr;
  // The stop signals are the guard's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SayLastWordsWhenTheDisplayIsLost(std::move(display_lost));
  if (!StartVideo(error)) return nullptr;
  platform->sdl_started_ = true;
  PageWindow page;
  const bool opened = page.Open(kWindowTitle, kScreenWidth, kScreenHeight, error);
  platform->window_ = page.window;
  platform->renderer_ = page.renderer;
  platform->texture_ = page.texture;
  if (!opened) return nullptr;
  // The game's icon in the title bar and the task switcher, as installed.
  std::vector<std::uint32_t> icon = DrawIcon(kWindowIconSize);
  if (SDL_Surface* surface =
          SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kWindowIconSize, kWindowIconSize, 32,
                                             kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(platform->window_, surface);
    SDL_FreeSurface(surface);
  }
  platform->Present();
  // After the first frame: SDL moves and raises the window to set it.
  SDL_SetWindowMaximumSize(platform->window_, kLargestWindowSide, kLargestWindowSide);
  platform->guard_.Connected();
  return platform;
}

WindowPlatform::~WindowPlatform() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
  // Then guard_ ends: should the display block any of the above after a stop
  // signal, the guard ends the program.
}

void WindowPlatform::Present() {
  if (texture_ == nullptr) return;
  // Only the cells that look different from the page in the texture are
  // painted, straight into it, row by row.
  const TextGrid& grid = Grid();
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    int first = 0;
    int last = 0;
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      const auto index = static_cast<std::size_t>((row - 1) * TextGrid::kColumns + column - 1);
      if (texture_holds_page_ && LookAlike(grid.At(row, column), shown_[index])) continue;
      if (first == 0) first = column;
      last = column;
      shown_[index] = grid.At(row, column);
    }
    if (first == 0) continue;
    const SDL_Rect cells{(first - 1) * kGlyphWidth, (row - 1) * kGlyphHeight,
                         (last - first + 1) * kGlyphWidth, kGlyphHeight};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &cells, &pixels, &pitch) != 0) {
      // Tried again in full at the next frame.
      texture_holds_page_ = false;
      return;
    }
    // Every pixel of the locked part is written: SDL need not keep the old.
    RasteriseCells(grid, row, first, last, static_cast<std::uint32_t*>(pixels),
                   pitch / static_cast<int>(sizeof(std::uint32_t)));
    SDL_UnlockTexture(texture_);
  }
  texture_holds_page_ = true;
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
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          KeepWithinLargestSize(event.window.data1, event.window.data2);
          Present();
          return false;
        case SDL_WINDOWEVENT_MAXIMIZED:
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
      texture_holds_page_ = false;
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
    if (StopSignalled()) return;
    const Uint64 now = SDL_GetTicks64();
    bool got_event = false;
    if (now < deadline) {
      const int timeout = static_cast<int>(std::min(deadline - now, kStopCheckMs));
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
  while (!StopSignalled()) {
    if (SDL_WaitEventTimeout(&event, static_cast<int>(kStopCheckMs)) == 1 && EndsWait(event)) {
      break;
    }
  }
  StopRunning();
}

bool WindowPlatform::StopSignalled() {
  if (!DisplayGuard::StopRequested()) return false;
  // As if the window had been closed.
  StopRunning();
  return true;
}

void WindowPlatform::KeepWithinLargestSize(int width, int height) {
  // A window manager keeps to the largest size the window asked for; without
  // one, a program can make the window any size, and it is put back here.
  if (width <= kLargestWindowSide && height <= kLargestWindowSide) return;
  SDL_SetWindowSize(window_, std::min(width, kLargestWindowSide),
                    std::min(height, kLargestWindowSide));
}

}  // namespace battle
