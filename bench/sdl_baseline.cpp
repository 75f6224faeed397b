// sdl_baseline: the floor that any SDL2 program showing a 640 x 480 page
// reaches on this machine, for window_bench.sh. Opens a 640 x 480 window
// titled "sdl-baseline" with a streaming texture of the page, shows FRAMES
// frames (default 1) as fast as it can, each the whole page written straight
// into the texture and presented, and then only waits in SDL_WaitEventTimeout
// until the window is closed. window_bench.sh runs it with SDL's software
// renderer, as the game does.
//
//   sdl_baseline [FRAMES]

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Writes a whole page into the texture: every pixel, as a full repaint does.
void PaintPage(SDL_Texture* texture, int frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  // Black with one moving grey stripe, so that every frame differs.
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kWidth; ++x) {
      row[x] = (x + frame) % 64 == 0 ? 0xFFAAAAAAu : 0xFF000000u;
    }
  }
  SDL_UnlockTexture(texture);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_baseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("sdl-baseline", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer != nullptr
                             ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                             : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "sdl_baseline: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  for (int frame = 0; frame < frames; ++frame) {
    PaintPage(texture, frame);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();
  }
  bool open = true;
  while (open) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 1000) != 1) continue;
    open = event.type != SDL_QUIT &&
           !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
