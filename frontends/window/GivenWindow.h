#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/window/DisplayGuard.h"
#include "viewer/ViewerDisplay.h"

namespace battle {

// The viewer drawn into an X window that another program made, the way a
// screen saver daemon hands its modules a window (or into the root window):
// the page alone, scaled by the largest whole factor that fits the window
// and centred on black, put there with XPutImage from the raster the game's
// window shows. The window is repainted when it is exposed or changes size.
//
// It is a guest in that window: it takes no keys and no mouse, grabs
// nothing, and changes nothing of the window but its pixels. It ends (kQuit,
// status 0) when the window is destroyed, and on SIGTERM, SIGINT or SIGHUP
// at once; should the display block it, the guard ends the process within
// kStopMilliseconds.
class GivenWindow final : public ViewerDisplay {
 public:
  // How long the program has to end once a stop signal came: a screen saver
  // daemon kills its module when the user comes back.
  static constexpr int kStopMilliseconds = 80;

  // window: the X window's id, or nothing for the root window of the default
  // screen. Returns nullptr and sets error to the reason when the display
  // cannot be reached or has no such window.
  static std::unique_ptr<GivenWindow> Open(std::optional<std::uint64_t> window, std::string& error);
  ~GivenWindow() override;

  // The status line is not shown: the window is the page's alone.
  void Show(const Page& page, std::string_view status) override;
  // Never a key: only a stop signal or the window's end, as kQuit.
  std::optional<ViewerInput> WaitForInput(int timeout_ms) override;

  // The X display connection and the window's state, opaque to the header.
  struct Xlib;

 private:
  GivenWindow();
  // Takes the events that came; false once the window is gone.
  bool TakeEvents();
  // The page, where it stands in the window; the black around it too when
  // whole is set.
  void Paint(bool whole);

  // First, so that it ends last: should the display block the teardown after
  // a stop signal, the guard ends the program.
  DisplayGuard guard_;
  std::unique_ptr<Xlib> x_;
  // The page, 0xAARRGGBB.
  std::vector<std::uint32_t> page_;
  bool shown_ = false;
};

}  // namespace battle
