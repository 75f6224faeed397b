#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <string>

namespace battle {

// The signals the terminal platform answers: SIGINT, SIGTERM and SIGHUP end the
// game (unless the program was started with them ignored), SIGWINCH says the
// terminal changed size. They are blocked while this
// object lives and read from a signal descriptor in the platform's wait, so
// no handler runs at a random point and nothing is missed between two waits.
// Ends by putting back the signal handlers found at the start (curses installs
// its own) and the old signal mask; whatever is still pending is then
// delivered as usual, so the owner takes it first.
class TerminalSignals {
 public:
  struct Received {
    // The last of SIGINT, SIGTERM and SIGHUP that arrived, or 0.
    int stop_signal = 0;
    bool resized = false;
  };

  // On failure returns nullptr and sets error to the reason.
  static std::unique_ptr<TerminalSignals> Start(std::string& error);
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;
  ~TerminalSignals();

  // Readable when a signal is waiting; for poll.
  int Descriptor() const { return descriptor_; }
  // Takes every signal waiting, without blocking.
  Received Take();

 private:
  // The watched signals first, then SIGTSTP: curses replaces the handlers of
  // them all.
  static constexpr std::array<int, 5> kHandled = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP};
  static constexpr std::size_t kWatched = 4;

  TerminalSignals() = default;

  int descriptor_ = -1;
  sigset_t old_mask_{};
  std::array<struct sigaction, kHandled.size()> old_actions_{};
};

}  // namespace battle
