#include "frontends/window/ViewerWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "frontends/window/PageWindow.h"
#include "frontends/window/SessionBus.h"
#include "frontends/window/StderrCapture.h"
#include "frontends/window/VideoDrivers.h"
#include "platform/GridRaster.h"

namespace battle {
namespace {

constexpr const char* kWindowTitle = "Battle viewer";
constexpr int kStatusHeight = kGlyphHeight;
constexpr int kWindowHeight = kScreenHeight + kStatusHeight;
// Dark grey, the page's attribute 8: the viewer's own line, set apart from
// the game's page above it.
constexpr int kStatusColor = 8;
constexpr Uint64 kStopCheckMs = DisplayGuard::kStopCheckMilliseconds;

std::optional<ViewerInput> KeyOf(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE:
      return ViewerInput{ViewerKey::kPlayPause};
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return ViewerInput{ViewerKey::kFaster};
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return ViewerInput{ViewerKey::kSlower};
    case SDLK_RIGHT:
      return ViewerInput{ViewerKey::kStepForward};
    case SDLK_LEFT:
      return ViewerInput{ViewerKey::kStepBack};
    case SDLK_PAGEDOWN:
      return ViewerInput{ViewerKey::kNextChapter};
    case SDLK_PAGEUP:
      return ViewerInput{ViewerKey::kPreviousChapter};
    case SDLK_HOME:
      return ViewerInput{ViewerKey::kFirstFrame};
    case SDLK_END:
      return ViewerInput{ViewerKey::kLastFrame};
    case SDLK_g:
      return ViewerInput{ViewerKey::kGoTo};
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ViewerInput{ViewerKey::kEnter};
    case SDLK_BACKSPACE:
      return ViewerInput{ViewerKey::kBackspace};
    case SDLK_ESCAPE:
      return ViewerInput{ViewerKey::kEscape};
    case SDLK_q:
      return ViewerInput{ViewerKey::kQuit};
    case SDLK_h:
    case SDLK_QUESTION:
      return ViewerInput{ViewerKey::kKeys};
    case SDLK_SLASH:
      // ? on most keyboards, / alone on all.
      return ViewerInput{(key.mod & KMOD_SHIFT) != 0 ? ViewerKey::kKeys : ViewerKey::kOther};
    default:
      break;
  }
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
    return ViewerInput{ViewerKey::kDigit, static_cast<int>(key.sym - SDLK_0)};
  }
  if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_0) {
    return ViewerInput{ViewerKey::kDigit,
                       key.sym == SDLK_KP_0 ? 0 : static_cast<int>(key.sym - SDLK_KP_1) + 1};
  }
  // Shift alone, the lock keys and the like are no key for the viewer; any
  // other key is one (it closes the key card).
  const SDL_Scancode code = key.scancode;
  if ((code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_MODE ||
      code == SDL_SCANCODE_CAPSLOCK || code == SDL_SCANCODE_NUMLOCKCLEAR ||
      code == SDL_SCANCODE_SCROLLLOCK || code == SDL_SCANCODE_UNKNOWN) {
    return std::nullopt;
  }
  return ViewerInput{ViewerKey::kOther};
}

}  // namespace

ViewerWindow::ViewerWindow()
    : pixels_(static_cast<std::size_t>(kScreenWidth) * kWindowHeight),
      status_pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

std::unique_ptr<ViewerWindow> ViewerWindow::Open(bool fullscreen, std::optional<int> display_index,
                                                 std::string& error) {
  std::unique_ptr<ViewerWindow> viewer(new ViewerWindow());
  if (const std::optional<std::string> refusal = RestrictToVisibleVideoDrivers()) {
    error = *refusal;
    return nullptr;
  }
  // As the game's window: no helper program is started through PATH.
  UseOnlyARunningSessionBus();
  if (!viewer->guard_.Start(DescribeSilentDisplay(DisplayGuard::kConnectSeconds), error))
    return nullptr;
  // The stop signals are the guard's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!StartVideo(error)) return nullptr;
  viewer->sdl_started_ = true;
  PageWindow page;
  const bool opened = page.Open(kWindowTitle, kScreenWidth, kWindowHeight, error,
                                display_index.value_or(-1), fullscreen);
  viewer->window_ = page.window;
  viewer->renderer_ = page.renderer;
  viewer->texture_ = page.texture;
  if (!opened) return nullptr;
  viewer->Present();
  viewer->guard_.Connected();
  return viewer;
}

ViewerWindow::~ViewerWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

void ViewerWindow::Show(const Page& page, std::string_view status) {
  RasterisePage(page, std::span<std::uint32_t, kScreenWidth * kScreenHeight>(
                          pixels_.data(), static_cast<std::size_t>(kScreenWidth) * kScreenHeight));
  // The status row is drawn as a page of its own whose first row is the text;
  // only that row is kept.
  Page status_page{};
  const std::size_t length = std::min<std::size_t>(status.size(), TextGrid::kColumns);
  for (std::size_t column = 0; column < length; ++column) {
    status_page[column] = TextGrid::Cell{status[column], kStatusColor};
  }
  RasterisePage(status_page,
                std::span<std::uint32_t, kScreenWidth * kScreenHeight>(status_pixels_));
  std::memcpy(pixels_.data() + static_cast<std::size_t>(kScreenWidth) * kScreenHeight,
              status_pixels_.data(), sizeof(std::uint32_t) * kScreenWidth * kStatusHeight);
  Present();
}

void ViewerWindow::Present() {
  if (texture_ == nullptr) return;
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(),
                    kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

std::optional<ViewerInput> ViewerWindow::InputOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return ViewerInput{ViewerKey::kQuit};
    case SDL_KEYDOWN:
      // F11 and Alt+Enter switch between the window and the whole screen, as
      // in the game.
      if (event.key.keysym.sym == SDLK_F11 ||
          ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
           (event.key.keysym.mod & KMOD_ALT) != 0)) {
        if (event.key.repeat == 0) {
          const bool fullscreen =
              (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          Present();
        }
        return std::nullopt;
      }
      return KeyOf(event.key.keysym);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return ViewerInput{ViewerKey::kQuit};
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        Present();
      }
      return std::nullopt;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Present();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

namespace {

// Whether the window is asked to close among the events that wait: a close
// goes before any key queued ahead of it.
bool CloseWaiting() {
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  constexpr int kLookedAt = 1024;
  static std::array<SDL_Event, kLookedAt> waiting;
  const int count =
      SDL_PeepEvents(waiting.data(), kLookedAt, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int index = 0; index < count; ++index) {
    if (waiting[static_cast<std::size_t>(index)].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  }
  return false;
}

}  // namespace

bool ViewerWindow::KeysWaiting() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

std::optional<ViewerInput> ViewerWindow::WaitForInput(int timeout_ms) {
  // Nothing (the caller looks at its clock again and waits anew) after an
  // event that is no key of the viewer's. The wait goes in slices, so that a
  // stop signal quits within one.
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(0, timeout_ms));
  SDL_Event event;
  for (;;) {
    if (DisplayGuard::StopRequested()) return ViewerInput{ViewerKey::kQuit};
    Uint64 slice = kStopCheckMs;
    if (timeout_ms >= 0) {
      const Uint64 now = SDL_GetTicks64();
      slice = now >= deadline ? 0 : std::min(deadline - now, kStopCheckMs);
    }
    const int got =
        slice == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, static_cast<int>(slice));
    if (got == 1) {
      if (event.type == SDL_KEYDOWN && CloseWaiting()) return ViewerInput{ViewerKey::kQuit};
      return InputOf(event);
    }
    if (timeout_ms >= 0 && SDL_GetTicks64() >= deadline) return std::nullopt;
  }
}

}  // namespace battle
