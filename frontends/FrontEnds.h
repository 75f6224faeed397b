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

// The keyboard and the signals of battle-sim --lines, which writes the game's
// lines as plain text and waits between them: a wait that a key press cuts
// short, as in the game, when stdin is a terminal, else a wait of time alone.
// While it lives, that terminal reads each key at once without echoing it;
// its modes come back when it goes, and before any signal ends the program.
class LinePacing {
 public:
  LinePacing() = default;
  LinePacing(const LinePacing&) = delete;
  LinePacing& operator=(const LinePacing&) = delete;
  virtual ~LinePacing() = default;

  // Waits milliseconds, or until a key is pressed; 0 only looks for a
  // signal. Keys pressed before the wait do not count. False when a signal
  // ends the program.
  virtual bool Wait(int milliseconds) = 0;
  // Waits for a key when stdin is a terminal; returns at once otherwise.
  // False when a signal ends the program.
  virtual bool WaitForKey() = 0;
  // 128 + the signal that ended the program (SIGINT, SIGTERM or SIGHUP), as
  // the shell reports it; else 0.
  virtual int ExitStatus() const = 0;
};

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
  // The pacing of battle-sim --lines, or nullptr with the reason in error:
  // the terminal's alone.
  std::function<std::unique_ptr<LinePacing>(std::string& error)> open_pacing;
};

// The row of kind: every choice of a front-end in every program goes through
// this table, and only its file knows which front-ends this build has.
const FrontEnd& FrontEndOf(FrontEndKind kind);

// How a library that links no front-end is handed the table. battle-sim
// hands its library the table of the front-ends module, loaded only when a
// mode opens a window or a terminal (frontends/module/FrontEndModule.h).
using FrontEndTable = const FrontEnd& (*)(FrontEndKind kind);

}  // namespace battle
