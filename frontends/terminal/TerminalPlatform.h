#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "frontends/terminal/CursesScreen.h"
#include "frontends/terminal/TerminalOutput.h"
#include "frontends/terminal/TerminalSignals.h"
#include "platform/LiveOptions.h"
#include "platform/Platform.h"
#include "platform/TextGrid.h"

namespace battle {

// The game in a terminal, on ncurses: the shared text grid at the top left of
// the screen in the terminal's colours on black. Pauses wait on the keyboard
// and end early at a key press. SIGINT, SIGTERM, SIGHUP and a terminal that
// goes away end the program; the terminal is put back as it was (cursor,
// echo, colours, the main screen) as soon as the game ends, however it ends:
// also by any other signal whose default action ends the process, which then
// happens (see TerminalSignals; SIGKILL alone cannot be caught). Needs stdin
// and stdout to be the terminal.
//
// The game's 16 colours show as in the window where the terminal can: exact
// on direct-colour terminals, the nearest of the 256-colour cube on those of
// 256, the ANSI colours with the bright ones in bold elsewhere. Each frame
// hands curses only the cells that changed and goes out in one write.
class TerminalPlatform final : public Platform {
 public:
  // Takes over the terminal; on failure returns nullptr and sets error to the
  // reason, with the terminal untouched.
  static std::unique_ptr<TerminalPlatform> Open(LiveOptions options, std::string& error);
  ~TerminalPlatform() override;

  void Pause(int seconds) override;
  void EndProgram() override;

  // Draws the grid as it stands, or the request to enlarge a terminal smaller
  // than the grid.
  void Present();

  // The signal that ended the program (SIGINT, SIGTERM or SIGHUP), or 0.
  int StopSignal() const { return stop_signal_; }
  // 128 + the signal that ended the program, as the shell reports it; else 0.
  int ExitStatus() const override { return stop_signal_ != 0 ? 128 + stop_signal_ : 0; }
  // True when the terminal went away (hung up or closed) during the game.
  bool TerminalLost() const { return terminal_lost_; }

 private:
  using Clock = std::chrono::steady_clock;
  enum class WaitEnd { kKey, kTimeUp, kStop };

  explicit TerminalPlatform(LiveOptions options);

  bool StartCurses(std::string& error);
  // The curses character a cell shows as.
  unsigned long GlyphOf(const TextGrid::Cell& cell) const;
  // After the screen was cleared: every cell is drawn again.
  void ForgetShownCells();
  // Waits until a key press, the deadline (none: no limit) or the end of the
  // program; redraws after a change of size on the way.
  WaitEnd WaitForKey(std::optional<Clock::time_point> deadline);
  // Reads the keys waiting on stdin; false when the terminal is gone.
  bool ReadKeys();
  void DiscardKeyPresses();
  void FollowNewSize();
  // Ctrl-Z: gives the terminal back, stops until continued, then repaints.
  void Suspend();
  // Stops the game and gives the terminal back.
  void StopRunning() override;
  void RestoreTerminal();

  int milliseconds_per_second_;
  int stop_signal_ = 0;
  int fatal_signal_ = 0;
  bool terminal_lost_ = false;

  std::unique_ptr<TerminalSignals> signals_;
  // Where curses writes; set while the terminal is ours.
  std::unique_ptr<TerminalOutput> output_;
  // Set while the terminal is ours.
  CursesScreen curses_;
  // What curses was last given for each cell of the grid; 0 for nothing.
  std::array<unsigned long, static_cast<std::size_t>(TextGrid::kColumns* TextGrid::kRows)> shown_{};
};

}  // namespace battle
