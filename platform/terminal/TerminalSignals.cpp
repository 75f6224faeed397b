/*
 * Turns signals into data that can be polled for: Start saves the handlers, blocks the signals and
 * opens a signal descriptor, Take drains it, and the destructor puts everything back.
 */
#include "platform/terminal/TerminalSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace battle {

std::unique_ptr<TerminalSignals> TerminalSignals::Start(std::string& error) {
  std::unique_ptr<TerminalSignals> signals(new TerminalSignals());
  for (std::size_t index = 0; index < kHandled.size(); ++index) {
    // With a null new action this only reads the current one. All are saved before any step that
    // can fail, since the destructor restores all of them.
    sigaction(kHandled[index], nullptr, &signals->old_actions_[index]);
  }
  sigset_t watched;
  sigemptyset(&watched);
  // Stops before SIGTSTP, whose handler is saved but which is neither blocked nor watched.
  for (std::size_t index = 0; index < kWatched; ++index) {
    // A signal the program was started to ignore (nohup) stays ignored.
    if (signals->old_actions_[index].sa_handler != SIG_IGN) sigaddset(&watched, kHandled[index]);
  }
  // Blocking comes before signalfd: an unblocked signal would get its normal handling and not wait
  // in the descriptor.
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
  return signals;
}

TerminalSignals::~TerminalSignals() {
  if (descriptor_ >= 0) close(descriptor_);
  // Handlers go back before the mask, so that a signal still pending meets the original handler
  // when it is unblocked.
  for (std::size_t index = 0; index < kHandled.size(); ++index) {
    sigaction(kHandled[index], &old_actions_[index], nullptr);
  }
  sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
}

TerminalSignals::Received TerminalSignals::Take() {
  Received received;
  signalfd_siginfo info;
  for (;;) {
    const ssize_t got = read(descriptor_, &info, sizeof info);
    // The descriptor does not block, so once it is empty the read fails and the loop ends.
    if (got != static_cast<ssize_t>(sizeof info)) {
      if (got < 0 && errno == EINTR) continue;
      return received;
    }
    if (info.ssi_signo == SIGWINCH) {
      received.resized = true;
    } else {
      received.stop_signal = static_cast<int>(info.ssi_signo);
    }
  }
}

}  // namespace battle
