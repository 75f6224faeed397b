/*
 * Shows finished pages with a status line in a terminal and turns key presses into viewer
 * commands. Open takes over the signals and then starts curses, after which the caller alternates
 * between Show, which keeps a copy of the page and draws it, and WaitForInput, which waits for at
 * most one command. A lost terminal or a stop signal is reported as the quit command, so the
 * caller has one way out. Restore gives the terminal back, and after it drawing does nothing and
 * each wait answers quit.
 */
#include "platform/terminal/ViewerTerminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/TerminalColors.h"

namespace battle {
namespace {

// How long curses waits after an escape byte for the rest of a key sequence before it passes the
// byte on as the Escape key.
constexpr int kEscapeDelayMs = 25;

// Maps a curses key code to a command, or to nothing for a key without a use. The KEY_ codes
// arrive only because StartCurses turns keypad on.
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
    // Terminals differ in what the backspace key sends: the curses code, DEL (127) or BS (8).
    case KEY_BACKSPACE:
    case 127:
    case 8:
      return ViewerInput{ViewerKey::kBackspace};
    case 27:
      return ViewerInput{ViewerKey::kEscape};
    case 'q':
      return ViewerInput{ViewerKey::kQuit};
    default:
      break;
  }
  // Digits carry their value along: '7' - '0' gives 7.
  if (key >= '0' && key <= '9') return ViewerInput{ViewerKey::kDigit, key - '0'};
  return std::nullopt;
}

bool IsHangUp(short events) { return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

std::unique_ptr<ViewerTerminal> ViewerTerminal::Open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "stdin and stdout are not both a terminal";
    return nullptr;
  }
  std::unique_ptr<ViewerTerminal> viewer(new ViewerTerminal());
  // Signals are blocked before curses starts and installs its handlers; if curses then fails, the
  // destructor undoes this.
  viewer->signals_ = TerminalSignals::Start(error);
  if (!viewer->signals_) return nullptr;
  if (!viewer->StartCurses(error)) return nullptr;
  return viewer;
}

ViewerTerminal::~ViewerTerminal() { Restore(); }

bool ViewerTerminal::StartCurses(std::string& error) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set, so the terminal's type is unknown";
    return false;
  }
  use_tioctl(TRUE);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    error = std::string("the terminal type \"") + type + "\" is unknown";
    return false;
  }
  const char* cup_string = tigetstr("cup");
  // Null means the terminal lacks the capability, -1 that the name is not a string capability;
  // either way pages cannot be drawn.
  if (cup_string == nullptr || cup_string == reinterpret_cast<const char*>(-1)) {
    error = std::string("the terminal type \"") + type + "\" cannot move its cursor";
    Restore();
    return false;
  }
  cbreak();
  noecho();
  // Stops curses from turning a carriage return into a newline on input, so Return arrives as
  // '\r', which KeyOf accepts next to '\n'.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // getch returns ERR at once when there is nothing to read; all waiting is left to the poll in
  // WaitForInput.
  nodelay(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  leaveok(stdscr, TRUE);
  curs_set(0);
  // The colours as the game's terminal sets them, so that a page looks the
  // same in both: pair 0 the plain text colour where the terminal allows it.
  const ColorDepth depth = has_colors() && start_color() == OK && COLOR_PAIRS > 16
                               ? ColorDepthOf(true, COLORS)
                               : ColorDepth::kNone;
  const TerminalColor plain = TerminalColorOf(depth == ColorDepth::kAnsi ? 7 : 15, depth);
  // assume_default_colors redefines pair 0, which init_extended_pair cannot do. If it fails, the
  // plain colours get a numbered pair like the others.
  const bool plain_is_pair_zero =
      depth != ColorDepth::kNone && assume_default_colors(plain.foreground, plain.background) == OK;
  for (int attribute = 0; attribute < 16; ++attribute) {
    const TerminalColor color = TerminalColorOf(attribute, depth);
    attr_t cell = color.bold ? A_BOLD : A_NORMAL;
    const bool in_pair_zero = plain_is_pair_zero && color.foreground == plain.foreground &&
                              color.background == plain.background;
    // Attributes with the plain colours stay in pair 0. The others use pair attribute + 1; if a
    // pair cannot be made, the cell keeps just its bold or normal setting.
    if (depth != ColorDepth::kNone && !in_pair_zero &&
        init_extended_pair(attribute + 1, color.foreground, color.background) == OK) {
      cell |= static_cast<attr_t>(COLOR_PAIR(attribute + 1));
    }
    cell_attributes_[static_cast<std::size_t>(attribute)] = cell;
  }
  // Blanks, also beyond the page, are the game's black.
  blank_ = static_cast<unsigned long>(' ') |
           (plain_is_pair_zero ? 0 : cell_attributes_[0] & ~static_cast<unsigned long>(A_BOLD));
  bkgd(static_cast<chtype>(blank_));
  erase();
  return true;
}

void ViewerTerminal::Show(const Page& page, std::string_view status) {
  // Copied, not referenced, so that Draw can repeat the page after a resize without the caller.
  page_ = page;
  status_ = status;
  Draw();
}

void ViewerTerminal::Draw() {
  if (screen_ == nullptr) return;
  erase();
  if (LINES < TextGrid::kRows || COLS < TextGrid::kColumns) {
    const std::string request = "Please make the terminal at least " +
                                std::to_string(TextGrid::kColumns) + " x " +
                                std::to_string(TextGrid::kRows) + " to watch the game";
    attrset(static_cast<attr_t>(cell_attributes_[15]));
    mvaddnstr(0, 0, request.c_str(), COLS);
  } else {
    for (int row = 0; row < TextGrid::kRows; ++row) {
      move(row, 0);
      for (int column = 0; column < TextGrid::kColumns; ++column) {
        // The page is stored row by row: row 2, column 5, both counted from 0 here, is cell 165.
        const TextGrid::Cell& cell =
            page_[static_cast<std::size_t>(row * TextGrid::kColumns + column)];
        // Keeps bytes above 127 positive, so they fail the range test below and show as '?'
        // without touching the attribute bits.
        const auto character = static_cast<unsigned char>(cell.character);
        if (cell.IsBlank()) {
          // A blank is a blank whatever colour it was written in.
          addch(static_cast<chtype>(blank_));
          continue;
        }
        const chtype glyph = (character > ' ' && character <= '~') ? character : '?';
        addch(glyph | static_cast<chtype>(cell_attributes_[cell.color & 0x0F]));
      }
    }
    // The status line only where the terminal has a row below the page.
    if (LINES > TextGrid::kRows) {
      attrset(static_cast<attr_t>(cell_attributes_[7]));
      // Line index 30 is the first line below the page; the text is cut at the terminal's width.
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
  if (screen_ == nullptr) return ViewerInput{ViewerKey::kQuit};
  // Keys curses has already taken in (the rest of an escape sequence, say).
  int key = getch();
  // Only with nothing left in curses does it poll: poll sees the descriptor, not the keys curses
  // has already buffered, and would sleep on them.
  if (key == ERR) {
    pollfd watched[3] = {
        {STDIN_FILENO, POLLIN, 0}, {signals_->Descriptor(), POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
    const int ready = poll(watched, 3, timeout_ms);
    if (ready < 0) {
      // Returning early is harmless, as the caller works out its remaining time again.
      if (errno == EINTR) return std::nullopt;
      return ViewerInput{ViewerKey::kQuit};
    }
    if ((watched[1].revents & POLLIN) != 0) {
      const TerminalSignals::Received received = signals_->Take();
      // A stop signal goes ahead of a resize and of any key that arrived with it.
      if (received.stop_signal != 0) {
        stop_signal_ = received.stop_signal;
        return ViewerInput{ViewerKey::kQuit};
      }
      if (received.resized) {
        winsize size{};
        // Curses' own SIGWINCH handler does not run while the signal is blocked, so the new size
        // is read and passed on by hand.
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
          resizeterm(size.ws_row, size.ws_col);
        }
        Draw();
      }
    }
    // Hung-up input that still holds bytes is read first; the quit comes when it has run dry.
    if (IsHangUp(watched[2].revents) ||
        (IsHangUp(watched[0].revents) && (watched[0].revents & POLLIN) == 0)) {
      return ViewerInput{ViewerKey::kQuit};
    }
    // Reached on a timeout, and also after a resize that came without a key.
    if ((watched[0].revents & POLLIN) == 0) return std::nullopt;
    key = getch();
    if (key == ERR) {
      // Readable yet nothing for curses: the end of the input, or a byte
      // curses has not seen, which it is given back.
      unsigned char byte = 0;
      const ssize_t got = read(STDIN_FILENO, &byte, 1);
      // A read of 0 bytes is the end of the input. Without this test poll would report it readable
      // again each time and the caller would spin.
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        return ViewerInput{ViewerKey::kQuit};
      }
      // The byte goes back to curses and is picked up by the getch at the start of the next call.
      if (got == 1) ungetch(byte);
      return std::nullopt;
    }
  }
  // resizeterm can itself queue this code, so it may turn up on the call after a resize.
  if (key == KEY_RESIZE) {
    Draw();
    return std::nullopt;
  }
  return KeyOf(key);
}

void ViewerTerminal::Restore() {
  if (signals_) {
    const TerminalSignals::Received received = signals_->Take();
    // Takes what is still pending before the signals are unblocked, and keeps a stop signal that
    // WaitForInput noted earlier.
    if (stop_signal_ == 0) stop_signal_ = received.stop_signal;
  }
  if (screen_ != nullptr) {
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  // Last, so that curses has finished with the terminal before the saved handlers and signal mask
  // return.
  signals_.reset();
}

}  // namespace battle
