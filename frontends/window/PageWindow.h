#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace battle {

// What the game's window and the viewer's window share: SDL's video started
// with the software renderer, and a window that shows one page of pixels.

// Starts SDL's video with the software renderer (the environment still has
// the last word). What the display's libraries say on the way is held back,
// so that a failure is told in one line (in error); on success it is passed
// on to stderr.
bool StartVideo(std::string& error);

// A resizable window titled title, at least width x height, whose renderer
// scales the page by the largest whole factor that fits, crisp and centred on
// black, and a streaming ARGB texture of the page's size. It opens on screen
// display (SDL's number; -1 for wherever SDL places it), filling that screen
// when fullscreen. On failure error says why, and what was made is left for
// the owner to destroy.
struct PageWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  bool Open(const char* title, int width, int height, std::string& error, int display = -1,
            bool fullscreen = false);
};

}  // namespace battle
