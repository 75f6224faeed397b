#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace battle {

// The signals of the terminal platform: every signal whose default action
// ends the process, and SIGWINCH.
//
// - SIGINT, SIGTERM and SIGHUP end the game; the program then exits with
//   status 128 + the signal.
// - The other signals sent to the process that would end it (SIGQUIT, SIGUSR1,
//   SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, the real-time signals, ...): the
//   terminal is given back, then the signal's default action happens (the
//   process ends by that signal, with a core dump where that is the default).
// - SIGWINCH says the terminal changed size, SIGTSTP (Ctrl-Z) asks to stop.
// These are blocked while this object lives and read from a signal descriptor
// in the platform's wait, so no handler runs at a random point and nothing is
// missed between two waits.
//
// The signals of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT) cannot wait: a handler writes the bytes that put the terminal back
// (prepared beforehand, see ArmFaultRestore) and the terminal's modes found at
// the start, then lets the signal's previous action happen.
//
// SIGKILL cannot be caught: after kill -9 the terminal stays as the game set
// it; `reset` or `stty sane` puts it back. SIGSTOP and the other stopping
// signals do not end the game.
//
// A signal the program was started with ignored (nohup) stays ignored. The
// destructor puts back the signal handlers found at the start (curses installs
// its own) and the old signal mask; whatever is still pending is then
// delivered as usual, so the owner takes it first.
class TerminalSignals {
 public:
  struct Received {
    // The last of SIGINT, SIGTERM and SIGHUP that arrived, or 0.
    int stop_signal = 0;
    // The first other signal that arrived whose default action ends the
    // process, or 0: see DieOf.
    int fatal_signal = 0;
    bool resized = false;
    // SIGTSTP (Ctrl-Z): see StopHere.
    bool suspended = false;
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

  // From now on a fault writes restore to descriptor and sets the terminal's
  // modes to modes before its default action. Until DisarmFaultRestore.
  static void ArmFaultRestore(int descriptor, const termios& modes, const std::string& restore);
  static void DisarmFaultRestore();

  // Ends the process by the signal's default action, as if it had never been
  // caught. Call with the terminal given back and this object gone.
  [[noreturn]] static void DieOf(int signal_number);
  // Stops the process as SIGTSTP would, until it is continued.
  static void StopHere();

 private:
  TerminalSignals() = default;

  // One signal this object took over and what it found there.
  struct Taken {
    int signal_number;
    struct sigaction old_action;
  };

  int descriptor_ = -1;
  sigset_t old_mask_{};
  std::vector<Taken> taken_;
};

}  // namespace battle
