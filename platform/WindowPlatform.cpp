/*
 * Shows the grid in an SDL window and runs the game's pauses on SDL's event queue. Present turns
 * the grid into pixels, uploads them to one streaming texture and shows it; Pause and EndProgram
 * present first, drop old key presses and then wait, with EndsWait judging each event. Closing the
 * window or running out of random numbers stops the game through StopRunning, after which pauses
 * return at once and random fractions come from the filler.
 */
#include "platform/WindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <span>

#include "platform/GridRaster.h"
#include "platform/VideoDrivers.h"

namespace battle {
namespace {

constexpr const char* kWindowTitle = "Untitled";

}  // namespace

WindowPlatform::WindowPlatform(WindowOptions options)
    : milliseconds_per_second_(std::max(0, options.milliseconds_per_second)),
      random_(std::move(options.random)),
      pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {
  if (!random_) random_ = std::make_unique<SeededRandom>(ClockSeed());
  // The cast gives null when the random source is not a SeededRandom; SeedRandomFromClock then
  // does nothing, so a source of another kind is not disturbed.
  if (options.reseed_from_clock) clock_seeded_ = dynamic_cast<SeededRandom*>(random_.get());
}

std::unique_ptr<WindowPlatform> WindowPlatform::Open(WindowOptions options, std::string& error) {
  std::unique_ptr<WindowPlatform> platform(new WindowPlatform(std::move(options)));
  // Whatever fails below, the destructor releases what was made before it.
  const auto fail = [&error]() {
    // Copied while the platform still exists: its destructor makes SDL calls of its own, which
    // could replace the message.
    error = SDL_GetError();
    if (error.empty()) error = "unknown SDL error";
    return nullptr;
  };
  // Has to come before SDL_Init, which is where SDL picks its video driver.
  RestrictToVisibleVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = DescribeVideoFailure(SDL_GetError());
    return nullptr;
  }
  // Set only once SDL_Init has succeeded, so that the destructor calls SDL_Quit for nothing less.
  platform->sdl_started_ = true;
  platform->window_ =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth,
                       kScreenHeight, SDL_WINDOW_SHOWN);
  if (platform->window_ == nullptr) return fail();
  // SDL reads this hint when a texture is created, so it is set before SDL_CreateTexture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  platform->renderer_ = SDL_CreateRenderer(platform->window_, -1, 0);
  if (platform->renderer_ == nullptr) return fail();
  platform->texture_ = SDL_CreateTexture(platform->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (platform->texture_ == nullptr) return fail();
  // The game reads no text; keep the input method out of the way.
  SDL_StopTextInput();
  platform->Present();
  return platform;
}

// Releases in the reverse order of creation, as the texture belongs to the renderer and the
// renderer to the window. The null checks let it clean up after an Open that stopped halfway.
WindowPlatform::~WindowPlatform() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

void WindowPlatform::Present() {
  if (texture_ == nullptr) return;
  RasteriseGrid(Grid(), std::span<std::uint32_t, kScreenWidth * kScreenHeight>(pixels_));
  // The pitch is in bytes: one row of 32-bit pixels.
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(),
                    kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  ShowTexture();
}

void WindowPlatform::ShowTexture() {
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowPlatform::DiscardKeyPresses() {
  // Pump first so that presses still waiting in the display connection are
  // queued, and so dropped, too.
  SDL_PumpEvents();
  // The range covers key and text events only, so a close request already queued survives for the
  // wait that follows.
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

// Returns true when the event should end the current wait. Events that only call for a repaint are
// dealt with here and the wait goes on.
bool WindowPlatform::EndsWait(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      window_closed_ = true;
      StopRunning();
      return true;
    case SDL_KEYDOWN:
      // Auto-repeat counts as well: holding a key runs the battle fast.
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          window_closed_ = true;
          StopRunning();
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The texture still holds the last page, so it is shown again without rasterising the
          // grid anew.
          ShowTexture();
          return false;
        default:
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
  // A fixed deadline, so events that do not end the wait cannot lengthen it. With 500 milliseconds
  // per second, Pause(2) waits 1000 ms; negative seconds count as 0.
  const Uint64 deadline = SDL_GetTicks64() + wait;
  SDL_Event event;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    bool got_event = false;
    if (now < deadline) {
      // SDL takes the timeout as an int. A longer wait is cut to INT_MAX and the loop carries on
      // with what is left.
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
  // No time limit here; a failing SDL_WaitEvent also leaves the loop, so an error cannot hang the
  // program.
  while (SDL_WaitEvent(&event) == 1) {
    if (EndsWait(event)) break;
  }
  StopRunning();
}

double WindowPlatform::RandomFraction() {
  if (IsRunning()) {
    // An empty result means the source is used up: the game is stopped, and this call and later
    // ones are answered by the filler so that callers still get a number.
    if (const auto fraction = random_->Next()) return *fraction;
    ran_out_ = true;
    StopRunning();
  }
  return filler_.NextFraction();
}

void WindowPlatform::SeedRandomFromClock() {
  if (clock_seeded_ != nullptr) clock_seeded_->Reseed(ClockSeed());
}

}  // namespace battle
