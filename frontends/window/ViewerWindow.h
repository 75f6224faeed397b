#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/window/DisplayGuard.h"
#include "viewer/ViewerDisplay.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace battle {

// The viewer in an SDL2 window: the 640 x 480 page with the viewer's status
// line below it, one text row high, scaled together by the largest whole
// factor that fits the window. As the game's window, it keeps a display that
// stops answering from holding it (DisplayGuard): SIGINT, SIGTERM and SIGHUP
// quit it even then, and a display that never answers is given up after a
// few seconds.
class ViewerWindow final : public ViewerDisplay {
 public:
  // A window on screen display_index (SDL's number) when given, filling the
  // screen when fullscreen. Returns nullptr and sets error to the reason when
  // no window can be opened.
  static std::unique_ptr<ViewerWindow> Open(bool fullscreen, std::optional<int> display_index,
                                            std::string& error);
  ~ViewerWindow() override;

  void Show(const Page& page, std::string_view status) override;
  std::optional<ViewerInput> WaitForInput(int timeout_ms) override;
  bool KeysWaiting() override;

 private:
  ViewerWindow();
  void Present();
  std::optional<ViewerInput> InputOf(const SDL_Event& event);

  // First, so that it ends last: should the display block the window's
  // teardown after a stop signal, the guard ends the program.
  DisplayGuard guard_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool sdl_started_ = false;
  // The page and the status row below it, 0xAARRGGBB.
  std::vector<std::uint32_t> pixels_;
  // The status line drawn as the first row of a page of its own.
  std::vector<std::uint32_t> status_pixels_;
};

}  // namespace battle
