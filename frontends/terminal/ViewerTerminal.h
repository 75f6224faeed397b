#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "frontends/terminal/CursesScreen.h"
#include "frontends/terminal/TerminalSignals.h"
#include "viewer/ViewerDisplay.h"

namespace battle {

// The viewer in an ncurses terminal: the page on its top 30 rows and the
// status line on row 31 when the terminal has one. A terminal smaller than the
// page shows a line asking to enlarge it instead. Its signals are those of the
// game's terminal (TerminalSignals): SIGINT, SIGTERM and SIGHUP quit, Ctrl-Z
// gives the terminal back until fg, and any other signal that ends the
// process puts the terminal back first.
class ViewerTerminal final : public ViewerDisplay {
 public:
  // Returns nullptr and sets error to the reason when stdin and stdout are no
  // terminal, or the terminal cannot be driven.
  static std::unique_ptr<ViewerTerminal> Open(std::string& error);
  ~ViewerTerminal() override;

  void Show(const Page& page, std::string_view status) override;
  std::optional<ViewerInput> WaitForInput(int timeout_ms) override;
  int ExitStatus() const override { return stop_signal_ == 0 ? 0 : 128 + stop_signal_; }

 private:
  ViewerTerminal() = default;
  bool StartCurses(std::string& error);
  void Draw();
  void Restore();

  std::unique_ptr<TerminalSignals> signals_;
  CursesScreen curses_;
  Page page_{};
  std::string status_;
  int stop_signal_ = 0;
  int fatal_signal_ = 0;
};

}  // namespace battle
