/*
 * Waits between lines of text by polling stdin and a signal descriptor together, so that a key, a
 * signal or the deadline ends the same wait. The terminal's modes are changed at the start and
 * kept in found_modes_, which also tells whether the keyboard is held. They are put back before
 * the process stops, dies of a signal or drops the object.
 */
#include "frontends/terminal/KeyPacing.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace battle {

std::unique_ptr<KeyPacing> KeyPacing::Start(std::string& error) {
  std::unique_ptr<KeyPacing> pacing(new KeyPacing());
  pacing->signals_ = TerminalSignals::Start(error);
  if (!pacing->signals_) return nullptr;
  // When stdin is no terminal, found_modes_ stays empty and the waits go by time and signals
  // alone.
  if (isatty(STDIN_FILENO) != 0 && !pacing->TakeKeyboard(error)) return nullptr;
  return pacing;
}

KeyPacing::~KeyPacing() {
  GiveKeyboardBack();
  signals_.reset();
}

bool KeyPacing::TakeKeyboard(std::string& error) {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  // ISIG is left as found, so Ctrl-C and Ctrl-Z can still raise signals. The fault restore is
  // armed before the modes change, leaving no gap between the two.
  termios keys = modes;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  // A fault puts the modes back too; there is nothing to write.
  TerminalSignals::ArmFaultRestore(STDIN_FILENO, modes, "");
  if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0) {
    TerminalSignals::DisarmFaultRestore();
    error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  found_modes_ = modes;
  return true;
}

void KeyPacing::GiveKeyboardBack() {
  if (!found_modes_) return;
  TerminalSignals::DisarmFaultRestore();
  tcsetattr(STDIN_FILENO, TCSANOW, &*found_modes_);
  found_modes_.reset();
}

// The shell gets its own modes while the process is stopped. Taking the keyboard again reads the
// modes afresh, so changes made meanwhile are the ones put back later.
void KeyPacing::Suspend() {
  const bool had_keyboard = found_modes_.has_value();
  GiveKeyboardBack();
  TerminalSignals::StopHere();
  std::string error;
  if (had_keyboard && !TakeKeyboard(error)) keyboard_lost_ = true;
}

// False only for a stop signal; a key, the deadline or a failed poll gives true. Without
// milliseconds there is no deadline.
bool KeyPacing::WaitUntil(std::optional<int> milliseconds) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (milliseconds) deadline = Clock::now() + std::chrono::milliseconds(*milliseconds);
  for (;;) {
    int timeout = -1;
    if (deadline) {
      // Worked out anew each round, so interruptions do not lengthen the wait. Rounding up turns
      // 0.4 ms into 1, not an early end; a passed deadline gives 0, as a negative timeout would
      // wait for ever.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
    }
    const bool keys = found_modes_.has_value() && !keyboard_lost_;
    pollfd watched[2] = {{signals_->Descriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int ready = poll(watched, keys ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return true;
    if (ready < 0) continue;
    if ((watched[0].revents & POLLIN) != 0) {
      const TerminalSignals::Received received = signals_->Take();
      if (received.fatal_signal != 0) {
        GiveKeyboardBack();
        signals_.reset();
        TerminalSignals::DieOf(received.fatal_signal);
      }
      if (received.stop_signal != 0) {
        stop_signal_ = received.stop_signal;
        return false;
      }
      if (received.suspended) Suspend();
    }
    if (keys && watched[1].revents != 0) {
      // Every byte is a key press; the game does not care which key it was.
      char bytes[256];
      // One read takes up to 256 waiting bytes, so a key that sends several, such as an arrow, can
      // count as one press.
      const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      if (got > 0) return true;
      // The terminal went away: the waits go on by time alone.
      if (got == 0 || (errno != EINTR && errno != EAGAIN)) keyboard_lost_ = true;
    }
    if (ready == 0) return true;
  }
}

bool KeyPacing::Wait(int milliseconds) {
  if (found_modes_ && !keyboard_lost_) tcflush(STDIN_FILENO, TCIFLUSH);
  return WaitUntil(std::max(0, milliseconds));
}

bool KeyPacing::WaitForKey() {
  // A wait of 0 still polls once, so a pending signal is noticed without a keyboard.
  if (!found_modes_ || keyboard_lost_) return WaitUntil(0);
  tcflush(STDIN_FILENO, TCIFLUSH);
  return WaitUntil(std::nullopt);
}

}  // namespace battle
