#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/LiveOptions.h"
#include "platform/Platform.h"
#include "viewer/ViewerDisplay.h"

namespace battle {

// The places a person can watch the game: the desktop window and the
// terminal. (The web page is a program of its own, with its one front-end.)
enum class FrontEndKind { kWindow, kTerminal };

// Where the viewer's window goes: a window of its own, on the whole of a
// screen when fullscreen, on screen display_index when given; or the viewer
// draws into an X window another program made (a screen saver daemon's), or
// into the root window of the display.
struct ViewerPlace {
  bool fullscreen = false;
  std::optional<int> display_index;
  std::optional<std::uint64_t> window_id;
  bool root = false;

  bool GivenWindow() const { return window_id.has_value() || root; }
};

// What a program says when the front-end of kind cannot be opened, before
// the reason.
constexpr const char* CannotOpenText(FrontEndKind kind) {
  return kind == FrontEndKind::kWindow ? "cannot open the game window"
                                       : "cannot play in the terminal";
}

// One row of the table of front-ends.
struct FrontEnd {
  FrontEndKind kind;
  // What the program says when it cannot be opened, before the reason
  // (CannotOpenText).
  const char* cannot_open;
  // Whether this build has it; one it lacks still opens, and fails with the
  // reason.
  bool built;
  // The game's platform, or nullptr with the reason in error.
  std::function<std::unique_ptr<Platform>(LiveOptions options, std::string& error)> open_game;
  // The viewer's display, or nullptr with the reason in error. The terminal
  // has one place only.
  std::function<std::unique_ptr<ViewerDisplay>(const ViewerPlace& place, std::string& error)>
      open_viewer;
};

// The row of kind: every choice of a front-end in every program goes through
// this table, and only its file knows which front-ends this build has.
const FrontEnd& FrontEndOf(FrontEndKind kind);

// How a library that links no front-end is handed the table. battle-sim
// hands its library the table of the front-ends module, loaded only when a
// mode opens a window or a terminal (frontends/module/FrontEndModule.h).
using FrontEndTable = const FrontEnd& (*)(FrontEndKind kind);

}  // namespace battle
