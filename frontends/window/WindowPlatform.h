#pragma once

#include <array>
#include <memory>
#include <string>

#include "frontends/window/DisplayGuard.h"
#include "platform/LiveOptions.h"
#include "platform/Platform.h"
#include "platform/TextGrid.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace battle {

// The game's window on SDL2: it opens at 640 x 480 pixels titled "Untitled",
// showing the shared text grid in the 8 x 16 font and the VGA palette. The
// user may resize it, or switch to the whole screen and back with F11 or
// Alt+Enter; the page is then scaled by the largest whole factor that fits and
// centred on black. Pauses block on the event queue and end early at a key
// press (not a modifier or lock key alone, nor the fullscreen keys); closing
// the window, SIGINT, SIGTERM and SIGHUP end the program at once, without
// leaving the process, and a display that blocks the game cannot hold it (see
// DisplayGuard). The page is painted where it changed, straight into the
// window's texture.
class WindowPlatform final : public Platform {
 public:
  // Opens the window; on failure returns nullptr and sets error to the reason.
  static std::unique_ptr<WindowPlatform> Open(LiveOptions options, std::string& error);
  ~WindowPlatform() override;

  void Pause(int seconds) override;
  void EndProgram() override;

  // Draws the grid as it stands into the window.
  void Present();

 private:
  explicit WindowPlatform(LiveOptions options);

  // Drops every key press still queued, carrying out the fullscreen keys among
  // them; a requested close stays queued.
  void DiscardKeyPresses();
  // Handles one event; true when it ends the current wait (a key press or a
  // close of the window).
  bool EndsWait(const SDL_Event& event);
  // Between the window and desktop fullscreen.
  void ToggleFullscreen();
  void ShowTexture();
  // Ends the run when a stop signal came; true then.
  bool StopSignalled();
  // Shrinks a window made larger than the page is ever drawn.
  void KeepWithinLargestSize(int width, int height);

  int milliseconds_per_second_;

  // First made, last to end.
  DisplayGuard guard_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The page, 640 x 480, painted a cell at a time where it changed.
  SDL_Texture* texture_ = nullptr;
  // The cells as the texture shows them, when texture_holds_page_.
  std::array<TextGrid::Cell, TextGrid::kColumns * TextGrid::kRows> shown_{};
  bool texture_holds_page_ = false;
};

}  // namespace battle
