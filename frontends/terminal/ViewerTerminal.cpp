#include "frontends/terminal/ViewerTerminal.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace battle {
namespace {

constexpr int kEscapeDelayMs = 25;

std::optional<ViewerInput> KeyOf(int key) {
  switch (key) {
    case ' ':
      return ViewerInput{ViewerKey::kPlayPause};
    case '+':
    case '=':
      return ViewerInput{ViewerKey::kFaster};
    case '-':
      return ViewerInput{ViewerKey::kSlower};
    case KEY_RIGHT:
      return ViewerInput{ViewerKey::kStepForward};
    case KEY_LEFT:
      return ViewerInput{ViewerKey::kStepBack};
    case KEY_NPAGE:
      return ViewerInput{ViewerKey::kNextChapter};
    case KEY_PPAGE:
      return ViewerInput{ViewerKey::kPreviousChapter};
    case KEY_HOME:
      return ViewerInput{ViewerKey::kFirstFrame};
    case KEY_END:
      return ViewerInput{ViewerKey::kLastFrame};
    case 'g':
      return ViewerInput{ViewerKey::kGoTo};
    case '\n':
    case '\r':
    case KEY_ENTER:
      return ViewerInput{ViewerKey::kEnter};
    case KEY_BACKSPACE:
    case 127:
    case 8:
      return ViewerInput{ViewerKey::kBackspace};
    case 27:
      return ViewerInput{ViewerKey::kEscape};
    case 'q':
      return ViewerInput{ViewerKey::kQuit};
    case '?':
    case 'h':
      return ViewerInput{ViewerKey::kKeys};
    default:
      break;
  }
  if (key >= '0' && key <= '9') return ViewerInput{ViewerKey::kDigit, key - '0'};
  // Any other key closes the key card.
  return ViewerInput{ViewerKey::kOther};
}

bool IsHangUp(short events) { return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

std::unique_ptr<ViewerTerminal> ViewerTerminal::Open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "stdin and stdout are not both a terminal";
    return nullptr;
  }
  std::unique_ptr<ViewerTerminal> viewer(new ViewerTerminal());
  viewer->signals_ = TerminalSignals::Start(error);
  if (!viewer->signals_) return nullptr;
  if (!viewer->StartCurses(error)) return nullptr;
  return viewer;
}

ViewerTerminal::~ViewerTerminal() { Restore(); }

bool ViewerTerminal::StartCurses(std::string& error) {
  if (!curses_.Start(stdout, error)) return false;
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  return true;
}

void ViewerTerminal::Show(const Page& page, std::string_view status) {
  page_ = page;
  status_ = status;
  Draw();
}

void ViewerTerminal::Draw() {
  if (curses_.handle == nullptr) return;
  erase();
  if (LINES < TextGrid::kRows || COLS < TextGrid::kColumns) {
    const std::string request = EnlargeRequest(COLS, LINES);
    attrset(static_cast<attr_t>(curses_.cell_attributes[15]));
    mvaddnstr(0, 0, request.c_str(), COLS);
  } else {
    for (int row = 0; row < TextGrid::kRows; ++row) {
      move(row, 0);
      for (int column = 0; column < TextGrid::kColumns; ++column) {
        const TextGrid::Cell& cell =
            page_[static_cast<std::size_t>(row * TextGrid::kColumns + column)];
        const auto character = static_cast<unsigned char>(cell.character);
        if (cell.IsBlank()) {
          // A blank is a blank whatever colour it was written in.
          addch(static_cast<chtype>(curses_.blank));
          continue;
        }
        const chtype glyph = (character > ' ' && character <= '~') ? character : '?';
        addch(glyph | static_cast<chtype>(curses_.cell_attributes[cell.color & 0x0F]));
      }
    }
    // The status line only where the terminal has a row below the page.
    if (LINES > TextGrid::kRows) {
      attrset(static_cast<attr_t>(curses_.cell_attributes[7]));
      mvaddnstr(TextGrid::kRows, 0, status_.c_str(), COLS);
    }
  }
  attrset(A_NORMAL);
  wnoutrefresh(stdscr);
  doupdate();
}

std::optional<ViewerInput> ViewerTerminal::WaitForInput(int timeout_ms) {
  // Nothing (the caller looks at its clock again and waits anew) after a
  // key the viewer does not use, a resize or a signal it does not end on.
  if (curses_.handle == nullptr) return ViewerInput{ViewerKey::kQuit};
  // Keys curses has already taken in (the rest of an escape sequence, say).
  int key = getch();
  if (key == ERR) {
    pollfd watched[3] = {
        {STDIN_FILENO, POLLIN, 0}, {signals_->Descriptor(), POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
    const int ready = poll(watched, 3, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) return std::nullopt;
      return ViewerInput{ViewerKey::kQuit};
    }
    if ((watched[1].revents & POLLIN) != 0) {
      const TerminalSignals::Received received = signals_->Take();
      if (received.fatal_signal != 0) {
        // The terminal is given back, then the signal has its way.
        fatal_signal_ = received.fatal_signal;
        Restore();
      }
      if (received.stop_signal != 0) {
        stop_signal_ = received.stop_signal;
        return ViewerInput{ViewerKey::kQuit};
      }
      if (received.suspended) {
        curses_.SuspendUntilContinued();
        Draw();
      }
      if (received.resized) {
        curses_.FollowNewSize();
        Draw();
      }
    }
    if (IsHangUp(watched[2].revents) ||
        (IsHangUp(watched[0].revents) && (watched[0].revents & POLLIN) == 0)) {
      return ViewerInput{ViewerKey::kQuit};
    }
    if ((watched[0].revents & POLLIN) == 0) return std::nullopt;
    key = getch();
    if (key == ERR) {
      // Readable yet nothing for curses: the end of the input, or a byte
      // curses has not seen, which it is given back.
      unsigned char byte = 0;
      const ssize_t got = read(STDIN_FILENO, &byte, 1);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        return ViewerInput{ViewerKey::kQuit};
      }
      if (got == 1) ungetch(byte);
      return std::nullopt;
    }
  }
  if (key == KEY_RESIZE) {
    Draw();
    return std::nullopt;
  }
  return KeyOf(key);
}

void ViewerTerminal::Restore() {
  if (signals_) {
    const TerminalSignals::Received received = signals_->Take();
    if (stop_signal_ == 0) stop_signal_ = received.stop_signal;
    if (fatal_signal_ == 0) fatal_signal_ = received.fatal_signal;
  }
  curses_.End();
  signals_.reset();
  // A signal whose default action ends the process has its way now that the
  // terminal is back.
  if (fatal_signal_ != 0) TerminalSignals::DieOf(fatal_signal_);
}

}  // namespace battle
