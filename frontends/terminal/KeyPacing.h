#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "frontends/FrontEnds.h"
#include "frontends/terminal/TerminalSignals.h"

namespace battle {

// The pacing of battle-sim --lines on the terminal's keyboard: every key
// press is read at once and never echoed; it cuts the current wait short.
// SIGINT, SIGTERM and SIGHUP end the program (ExitStatus), and the
// terminal's modes are back as they were found before the program ends,
// however it ends (the signals of TerminalSignals). With stdin not a
// terminal, the waits are of time alone and stdin is never read.
class KeyPacing final : public LinePacing {
 public:
  // On failure returns nullptr and sets error to the reason, with the
  // terminal untouched.
  static std::unique_ptr<KeyPacing> Start(std::string& error);
  ~KeyPacing() override;

  bool Wait(int milliseconds) override;
  bool WaitForKey() override;
  int ExitStatus() const override { return stop_signal_ != 0 ? 128 + stop_signal_ : 0; }

 private:
  KeyPacing() = default;

  // Reads each key at once, without echo.
  bool TakeKeyboard(std::string& error);
  void GiveKeyboardBack();
  // Waits until a key, the time (-1: none) or a signal; false for a signal
  // that ends the program.
  bool WaitUntil(std::optional<int> milliseconds);
  // Ctrl-Z: gives the keyboard back, stops until continued, then takes it
  // again.
  void Suspend();

  std::unique_ptr<TerminalSignals> signals_;
  // The modes found at the start, while the keyboard is ours.
  std::optional<termios> found_modes_;
  // Set when stdin is a terminal that has gone away: keys are no longer read.
  bool keyboard_lost_ = false;
  int stop_signal_ = 0;
};

}  // namespace battle
