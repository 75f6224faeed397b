#include "frontends/terminal/TerminalPlatform.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "frontends/terminal/TerminalOutput.h"

namespace battle {
namespace {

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
  if (!platform->StartCurses(error)) return nullptr;
  platform->Present();
  return platform;
}

TerminalPlatform::~TerminalPlatform() { RestoreTerminal(); }

bool TerminalPlatform::StartCurses(std::string& error) {
  output_ = TerminalOutput::Open(STDOUT_FILENO, error);
  if (!output_) return false;
  if (!curses_.Start(output_->Stream(), error)) {
    output_.reset();
    return false;
  }
  // Keys waiting do not cut a frame's output short: every frame is drawn.
  typeahead(-1);
  ForgetShownCells();
  if (!output_->Gather(error)) {
    RestoreTerminal();
    return false;
  }
  return true;
}

void TerminalPlatform::Present() {
  if (curses_.handle == nullptr) return;
  if (LINES < TextGrid::kRows || COLS < TextGrid::kColumns) {
    erase();
    ForgetShownCells();
    const std::string request = EnlargeRequest(COLS, LINES);
    attrset(static_cast<attr_t>(curses_.cell_attributes[15]));
    mvaddnstr(0, 0, request.c_str(), COLS);
    attrset(A_NORMAL);
  } else {
    // Only the cells that changed since the last frame are handed to curses,
    // so that it looks at nothing else.
    const TextGrid& grid = Grid();
    // A blank shows the same in any colour on the black background: it is
    // drawn in the colour of the text before it, so that curses need not
    // change colours for it, and so are the few unchanged blanks between two
    // changes in a row, which curses would otherwise rewrite in their old
    // colour rather than move the cursor over them.
    constexpr int kBridgedBlanks = 4;
    unsigned long pen = curses_.blank & ~static_cast<unsigned long>(A_CHARTEXT);
    for (int row = 0; row < TextGrid::kRows; ++row) {
      int last_drawn = -1;
      for (int column = 0; column < TextGrid::kColumns; ++column) {
        const unsigned long glyph = GlyphOf(grid.At(row + 1, column + 1));
        unsigned long& shown = shown_[static_cast<std::size_t>(row * TextGrid::kColumns + column)];
        if (glyph == shown) continue;
        const int gap = column - last_drawn - 1;
        bool bridged = last_drawn >= 0 && gap <= kBridgedBlanks;
        for (int between = last_drawn + 1; bridged && between < column; ++between) {
          bridged =
              shown_[static_cast<std::size_t>(row * TextGrid::kColumns + between)] == curses_.blank;
        }
        if (bridged) {
          for (int between = 0; between < gap; ++between) addch(static_cast<chtype>(' ' | pen));
        } else {
          move(row, column);
        }
        const bool blank = glyph == curses_.blank;
        if (!blank) pen = glyph & ~static_cast<unsigned long>(A_CHARTEXT);
        // In the window's last cell addch says ERR, having written the cell.
        addch(static_cast<chtype>(blank ? (' ' | pen) : glyph));
        shown = glyph;
        last_drawn = column;
      }
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
  // One frame, one write.
  if (!output_->Send()) {
    terminal_lost_ = true;
    StopRunning();
  }
}

unsigned long TerminalPlatform::GlyphOf(const TextGrid::Cell& cell) const {
  if (cell.IsBlank()) return curses_.blank;
  const auto character = static_cast<unsigned char>(cell.character);
  const chtype glyph = (character >= ' ' && character <= '~') ? character : '?';
  return glyph | static_cast<chtype>(curses_.cell_attributes[cell.color & 0x0F]);
}

void TerminalPlatform::ForgetShownCells() { shown_.fill(0); }

void TerminalPlatform::Suspend() {
  // Curses puts the terminal back for the shell, and takes it again when the
  // game goes on, repainting it whole.
  output_->Direct();
  curses_.SuspendUntilContinued();
  doupdate();
  ForgetShownCells();
  std::string error;
  if (!output_->Gather(error)) {
    // Curses goes on writing to the terminal itself.
  }
}

void TerminalPlatform::DiscardKeyPresses() {
  if (curses_.handle != nullptr) flushinp();
}

bool TerminalPlatform::ReadKeys() {
  // Every byte is a key press; the game does not care which key it was.
  char bytes[256];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  if (got > 0) return true;
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

void TerminalPlatform::FollowNewSize() {
  if (curses_.handle == nullptr) return;
  curses_.FollowNewSize();
  erase();
  ForgetShownCells();
  Present();
}

TerminalPlatform::WaitEnd TerminalPlatform::WaitForKey(std::optional<Clock::time_point> deadline) {
  for (;;) {
    if (!IsRunning()) return WaitEnd::kStop;
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
    }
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
      if (received.fatal_signal != 0) {
        fatal_signal_ = received.fatal_signal;
        RestoreTerminal();
      }
      if (received.stop_signal != 0) {
        stop_signal_ = received.stop_signal;
        StopRunning();
        return WaitEnd::kStop;
      }
      if (received.suspended) Suspend();
      if (received.resized) FollowNewSize();
    }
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

void TerminalPlatform::RestoreTerminal() {
  if (signals_) {
    const TerminalSignals::Received received = signals_->Take();
    if (stop_signal_ == 0) stop_signal_ = received.stop_signal;
    if (fatal_signal_ == 0) fatal_signal_ = received.fatal_signal;
  }
  if (curses_.handle != nullptr) output_->Direct();
  curses_.End();
  output_.reset();
  signals_.reset();
  // A signal whose default action ends the process has its way now that the
  // terminal is back.
  if (fatal_signal_ != 0) TerminalSignals::DieOf(fatal_signal_);
}

}  // namespace battle
