#include "frontends/terminal/TerminalSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace battle {
namespace {

// Sent to the process by someone, they stop the game at the next wait.
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
// Also sent by someone (or by the kernel to the process as a whole), and
// ending the process by default; the real-time signals join them.
constexpr std::array<int, 12> kFatalSignals = {SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                               SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                                               SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGPIPE};
// Raised by the faulting instruction itself (or abort): blocking them would
// not hold them back, so a handler answers them.
constexpr std::array<int, 7> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                              SIGTRAP, SIGSYS, SIGABRT};

// What the fault handler needs, in static storage: a handler may only read it
// and call async-signal-safe functions.
struct FaultRestore {
  volatile sig_atomic_t armed = 0;
  int descriptor = -1;
  termios modes{};
  std::array<char, 512> bytes{};
  std::size_t length = 0;
};
FaultRestore fault_restore;

// The actions found before the fault handler, indexed by signal number.
std::array<struct sigaction, NSIG> actions_before_fault{};

bool IsStopSignal(int signal_number) {
  return std::find(kStopSignals.begin(), kStopSignals.end(), signal_number) != kStopSignals.end();
}

extern "C" void RestoreTerminalOnFault(int signal_number, siginfo_t* info, void* /*context*/) {
  if (fault_restore.armed != 0) {
    fault_restore.armed = 0;
    std::size_t written = 0;
    while (written < fault_restore.length) {
      const ssize_t got = write(fault_restore.descriptor, fault_restore.bytes.data() + written,
                                fault_restore.length - written);
      if (got <= 0 && errno != EINTR) break;
      if (got > 0) written += static_cast<std::size_t>(got);
    }
    tcsetattr(fault_restore.descriptor, TCSADRAIN, &fault_restore.modes);
  }
  sigaction(signal_number, &actions_before_fault[static_cast<std::size_t>(signal_number)], nullptr);
  // A real fault happens again when the handler returns, now under the old
  // action, with its own details; a signal that was sent (kill, abort) is sent
  // again, and arrives once this handler has returned.
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

}  // namespace

std::unique_ptr<TerminalSignals> TerminalSignals::Start(std::string& error) {
  std::unique_ptr<TerminalSignals> signals(new TerminalSignals());
  std::vector<int> watched_signals(kStopSignals.begin(), kStopSignals.end());
  watched_signals.insert(watched_signals.end(), kFatalSignals.begin(), kFatalSignals.end());
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
    watched_signals.push_back(real_time);
  }
  watched_signals.push_back(SIGWINCH);
  watched_signals.push_back(SIGTSTP);

  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal_number : watched_signals) {
    Taken taken{signal_number, {}};
    sigaction(signal_number, nullptr, &taken.old_action);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (taken.old_action.sa_handler == SIG_IGN) continue;
    sigaddset(&watched, signal_number);
    signals->taken_.push_back(taken);
  }
  if (sigprocmask(SIG_BLOCK, &watched, &signals->old_mask_) != 0) {
    error = std::string("cannot block signals: ") + std::strerror(errno);
    // The mask is unchanged; putting it back does no harm.
    sigprocmask(SIG_SETMASK, nullptr, &signals->old_mask_);
    return nullptr;
  }
  signals->descriptor_ = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signals->descriptor_ < 0) {
    // The destructor unblocks the signals again.
    error = std::string("cannot watch signals: ") + std::strerror(errno);
    return nullptr;
  }

  for (const int signal_number : kFaultSignals) {
    Taken taken{signal_number, {}};
    sigaction(signal_number, nullptr, &taken.old_action);
    if (taken.old_action.sa_handler == SIG_IGN) continue;
    actions_before_fault[static_cast<std::size_t>(signal_number)] = taken.old_action;
    struct sigaction handler {};
    handler.sa_sigaction = RestoreTerminalOnFault;
    handler.sa_flags = SA_SIGINFO;
    sigemptyset(&handler.sa_mask);
    sigaction(signal_number, &handler, nullptr);
    signals->taken_.push_back(taken);
  }
  return signals;
}

TerminalSignals::~TerminalSignals() {
  DisarmFaultRestore();
  if (descriptor_ >= 0) close(descriptor_);
  for (const Taken& taken : taken_) sigaction(taken.signal_number, &taken.old_action, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
}

TerminalSignals::Received TerminalSignals::Take() {
  Received received;
  signalfd_siginfo info;
  for (;;) {
    const ssize_t got = read(descriptor_, &info, sizeof info);
    if (got != static_cast<ssize_t>(sizeof info)) {
      if (got < 0 && errno == EINTR) continue;
      return received;
    }
    const auto signal_number = static_cast<int>(info.ssi_signo);
    if (signal_number == SIGWINCH) {
      received.resized = true;
    } else if (signal_number == SIGTSTP) {
      received.suspended = true;
    } else if (IsStopSignal(signal_number)) {
      received.stop_signal = signal_number;
    } else if (received.fatal_signal == 0) {
      received.fatal_signal = signal_number;
    }
  }
}

void TerminalSignals::ArmFaultRestore(int descriptor, const termios& modes,
                                      const std::string& restore) {
  fault_restore.armed = 0;
  fault_restore.descriptor = descriptor;
  fault_restore.modes = modes;
  fault_restore.length = std::min(restore.size(), fault_restore.bytes.size());
  std::copy_n(restore.begin(), fault_restore.length, fault_restore.bytes.begin());
  fault_restore.armed = 1;
}

void TerminalSignals::DisarmFaultRestore() { fault_restore.armed = 0; }

void TerminalSignals::StopHere() {
  // Curses has a handler of its own there; blocked, it never runs.
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction before {};
  sigaction(SIGTSTP, &stop, &before);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  raise(SIGTSTP);
  // Stops here, as soon as the signal is let through, until SIGCONT.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &before, nullptr);
}

void TerminalSignals::DieOf(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Not reached: the default action of every signal given here ends the
  // process.
  _exit(128 + signal_number);
}

}  // namespace battle
