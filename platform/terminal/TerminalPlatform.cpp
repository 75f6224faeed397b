/*
 * Plays the game in a terminal through curses, with the keyboard, signals and loss of the terminal
 * all watched by one poll in WaitForKey. Open blocks the signals first and starts curses second;
 * RestoreTerminal undoes them in the opposite order. StopRunning restores the terminal at once,
 * not only at destruction, and from then on screen_ and signals_ are null, so drawing does nothing
 * and waits must not touch the descriptor.
 */
#include "platform/terminal/TerminalPlatform.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/terminal/TerminalColors.h"

namespace battle {
namespace {

// Shown instead of the grid while the terminal is too small for it.
std::string EnlargeRequest() {
  return "Please make the terminal at least " + std::to_string(TextGrid::kColumns) + " x " +
         std::to_string(TextGrid::kRows) + " to watch the battle (it is " + std::to_string(COLS) +
         " x " + std::to_string(LINES) + ")";
}

// Poll reports these three conditions even when they were not asked for.
bool IsHangUp(short events) { return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

TerminalPlatform::TerminalPlatform(LiveOptions options)
    : Platform(std::move(options.random), options.reseed_from_clock),
      milliseconds_per_second_(std::max(0, options.milliseconds_per_second)) {}

std::unique_ptr<TerminalPlatform> TerminalPlatform::Open(LiveOptions options, std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "stdin and stdout are not both a terminal";
    return nullptr;
  }
  std::unique_ptr<TerminalPlatform> platform(new TerminalPlatform(std::move(options)));
  // Before curses starts, so that no signal ever reaches the handlers it installs.
  platform->signals_ = TerminalSignals::Start(error);
  if (!platform->signals_) return nullptr;
  // On failure the destructor of platform puts back the signals and, if it was started, the
  // screen.
  if (!platform->StartCurses(error)) return nullptr;
  platform->Present();
  return platform;
}

TerminalPlatform::~TerminalPlatform() { RestoreTerminal(); }

bool TerminalPlatform::StartCurses(std::string& error) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set, so the terminal's type is unknown";
    return false;
  }
  // The size comes from the terminal itself, also when LINES or COLUMNS are
  // set in the environment.
  use_tioctl(TRUE);
  // Unlike initscr, which ends the program on an unknown terminal type, newterm returns null and
  // lets the caller report the error.
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    error = std::string("the terminal type \"") + type + "\" is unknown";
    return false;
  }
  const char* cup_string = tigetstr("cup");
  // tigetstr has two failure values: null when the terminal lacks the capability, and -1 cast to a
  // pointer when the name is not a string capability.
  if (cup_string == nullptr || cup_string == reinterpret_cast<const char*>(-1)) {
    error = std::string("the terminal type \"") + type + "\" cannot move its cursor";
    RestoreTerminal();
    return false;
  }
  // Keys arrive without waiting for Enter, but Ctrl-C still raises SIGINT, which comes in through
  // the signal descriptor.
  cbreak();
  noecho();
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  PrepareColors();
  erase();
  return true;
}

void TerminalPlatform::PrepareColors() {
  // Pairs 1 to 16 are used, so more than 16 must exist, counting pair 0. start_color has to
  // succeed before COLORS and COLOR_PAIRS mean anything.
  if (has_colors() && start_color() == OK && COLOR_PAIRS > 16) {
    for (int attribute = 0; attribute < 16; ++attribute) {
      // Attribute 12, for example, has base index 4 and so curses colour 1: it becomes colour 9
      // with 16 colours, or colour 1 in bold with 8.
      const TerminalColor color = TerminalColorOf(attribute, COLORS);
      // Shifted by one because init_pair cannot redefine pair 0.
      const short pair = static_cast<short>(attribute + 1);
      init_pair(pair, color.foreground, COLOR_BLACK);
      cell_attributes_[static_cast<std::size_t>(attribute)] =
          COLOR_PAIR(pair) | (color.bold ? A_BOLD : A_NORMAL);
    }
    // Blank cells, also beyond the grid, are black.
    bkgd(static_cast<chtype>(COLOR_PAIR(1) | ' '));
    return;
  }
  // No colours: the bright attributes stand out in bold at least.
  for (int attribute = 0; attribute < 16; ++attribute) {
    cell_attributes_[static_cast<std::size_t>(attribute)] = attribute >= 8 ? A_BOLD : A_NORMAL;
  }
}

void TerminalPlatform::Present() {
  if (screen_ == nullptr) return;
  // LINES and COLS are read on each call, so the request gives way to the grid once the terminal
  // has grown enough.
  if (LINES < TextGrid::kRows || COLS < TextGrid::kColumns) {
    erase();
    const std::string request = EnlargeRequest();
    attrset(static_cast<attr_t>(cell_attributes_[15]));
    mvaddnstr(0, 0, request.c_str(), COLS);
    attrset(A_NORMAL);
  } else {
    const TextGrid& grid = Grid();
    for (int row = 1; row <= TextGrid::kRows; ++row) {
      // Each row is positioned anew, since on a terminal wider than 80 columns addch would simply
      // carry on along the same line.
      move(row - 1, 0);
      for (int column = 1; column <= TextGrid::kColumns; ++column) {
        const TextGrid::Cell& cell = grid.At(row, column);
        // As a signed char, a byte above 127 would be negative and spill into the attribute bits
        // of the chtype.
        const auto character = static_cast<unsigned char>(cell.character);
        const chtype glyph = (character >= ' ' && character <= '~') ? character : '?';
        addch(glyph | static_cast<chtype>(cell_attributes_[cell.color & 0x0F]));
      }
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPlatform::DiscardKeyPresses() {
  if (screen_ != nullptr) flushinp();
}

bool TerminalPlatform::ReadKeys() {
  // Every byte is a key press; the game does not care which key it was.
  char bytes[256];
  // One read takes up to 256 bytes, so the several bytes of an arrow key normally count as one
  // press. False means end of input or a real error, which the caller treats as a lost terminal.
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  if (got > 0) return true;
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

void TerminalPlatform::FollowNewSize() {
  if (screen_ == nullptr) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    // SIGWINCH is blocked, so curses' own handler does not run and curses has to be told the size
    // here. A size of zero is ignored.
    resizeterm(size.ws_row, size.ws_col);
  }
  // Present writes only the grid's cells when it fits, so remains of the request beyond column 80
  // must be cleared first.
  erase();
  Present();
}

// Waits for a key, the deadline or a reason to stop; without a deadline it waits indefinitely.
// Each path that returns kStop has already stopped the game, so callers may ignore the result.
TerminalPlatform::WaitEnd TerminalPlatform::WaitForKey(std::optional<Clock::time_point> deadline) {
  for (;;) {
    if (!IsRunning()) return WaitEnd::kStop;
    int timeout = -1;
    if (deadline) {
      // Rounded up, so that 0.4 ms left becomes a timeout of 1 and poll does not return just short
      // of the deadline. Past the deadline the timeout is 0, which still lets waiting signals and
      // keys be seen.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
    }
    // Standard output is watched with no events requested, purely to learn of a hang-up.
    pollfd watched[3] = {
        {STDIN_FILENO, POLLIN, 0}, {signals_->Descriptor(), POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
    const int ready = poll(watched, 3, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      terminal_lost_ = true;
      StopRunning();
      return WaitEnd::kStop;
    }
    if ((watched[1].revents & POLLIN) != 0) {
      const TerminalSignals::Received received = signals_->Take();
      // Stopping resets signals_, so the function returns straight away and does not go round to
      // use the descriptor again.
      if (received.stop_signal != 0) {
        stop_signal_ = received.stop_signal;
        StopRunning();
        return WaitEnd::kStop;
      }
      if (received.resized) FollowNewSize();
    }
    // A hung-up input that still has bytes to read is not yet lost; those are read below first.
    if (IsHangUp(watched[2].revents) ||
        (IsHangUp(watched[0].revents) && (watched[0].revents & POLLIN) == 0)) {
      terminal_lost_ = true;
      StopRunning();
      return WaitEnd::kStop;
    }
    if ((watched[0].revents & POLLIN) != 0) {
      if (ReadKeys()) return WaitEnd::kKey;
      terminal_lost_ = true;
      StopRunning();
      return WaitEnd::kStop;
    }
    if (ready == 0) return WaitEnd::kTimeUp;
  }
}

void TerminalPlatform::Pause(int seconds) {
  if (!IsRunning()) return;
  Present();
  DiscardKeyPresses();
  const auto wait = std::chrono::milliseconds(static_cast<std::int64_t>(std::max(0, seconds)) *
                                              milliseconds_per_second_);
  WaitForKey(Clock::now() + wait);
}

void TerminalPlatform::EndProgram() {
  if (!IsRunning()) return;
  WriteClosingPrompt();
  Present();
  DiscardKeyPresses();
  WaitForKey(std::nullopt);
  StopRunning();
}

void TerminalPlatform::StopRunning() {
  Platform::StopRunning();
  RestoreTerminal();
}

// May be called repeatedly: each part is skipped once its pointer is null. Signals are still
// blocked while curses shuts down, so none can interrupt it halfway.
void TerminalPlatform::RestoreTerminal() {
  if (signals_) {
    const TerminalSignals::Received received = signals_->Take();
    // A stop signal already noted by WaitForKey is kept over one that arrived later.
    if (stop_signal_ == 0) stop_signal_ = received.stop_signal;
  }
  if (screen_ != nullptr) {
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  // Comes after endwin and delscreen, because it puts back the handlers that curses replaced and
  // unblocks the signals.
  signals_.reset();
}

}  // namespace battle
