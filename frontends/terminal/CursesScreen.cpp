#include "frontends/terminal/CursesScreen.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "frontends/terminal/TerminalSignals.h"
#include "platform/ProgramSearch.h"
#include "platform/ShownText.h"
#include "platform/TerminalColors.h"
#include "platform/TextGrid.h"

namespace battle {
namespace {

bool HasCapability(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

}  // namespace

bool CursesScreen::Start(std::FILE* output, std::string& error) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set, so the terminal's type is unknown";
    return false;
  }
  // The size comes from the terminal itself, also when LINES or COLUMNS are
  // set in the environment.
  use_tioctl(TRUE);
  termios shell_modes{};
  if (tcgetattr(STDOUT_FILENO, &shell_modes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  handle = newterm(nullptr, output, stdin);
  if (handle == nullptr) {
    error = "the terminal type " + QuotedText(type) + " is unknown";
    return false;
  }
  if (!HasCapability(tigetstr("cup"))) {
    error = "the terminal type " + QuotedText(type) + " cannot move its cursor";
    End();
    return false;
  }
  cbreak();
  noecho();
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  PrepareColors();
  erase();
  // What endwin would send, short of moving the cursor: plain text, the
  // terminal's own colours, the cursor, the main screen.
  std::string restore;
  for (const char* name : {"sgr0", "op", "cnorm", "rmcup"}) {
    const char* capability = tigetstr(name);
    if (HasCapability(capability)) restore += capability;
  }
  TerminalSignals::ArmFaultRestore(STDOUT_FILENO, shell_modes, restore);
  return true;
}

void CursesScreen::End() {
  if (handle == nullptr) return;
  TerminalSignals::DisarmFaultRestore();
  curs_set(1);
  endwin();
  delscreen(handle);
  handle = nullptr;
}

void CursesScreen::FollowNewSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
}

void CursesScreen::SuspendUntilContinued() {
  endwin();
  TerminalSignals::StopHere();
}

void CursesScreen::PrepareColors() {
  const ColorDepth depth = has_colors() && start_color() == OK && COLOR_PAIRS > 16
                               ? ColorDepthOf(true, COLORS)
                               : ColorDepth::kNone;
  // Curses falls back to its colour pair 0 after every frame and for blanks,
  // and sends both colours at every change of pair. Pair 0 is made the
  // game's text colour on its black (bright white; the ANSI white, the bright
  // one in bold, on 8 or 16 colours): most frames then need no colour codes.
  const TerminalColor plain = TerminalColorOf(depth == ColorDepth::kAnsi ? 7 : 15, depth);
  const bool plain_is_pair_zero =
      depth != ColorDepth::kNone && assume_default_colors(plain.foreground, plain.background) == OK;
  for (int attribute = 0; attribute < 16; ++attribute) {
    const TerminalColor color = TerminalColorOf(attribute, depth);
    attr_t cell = color.bold ? A_BOLD : A_NORMAL;
    const int pair = attribute + 1;
    const bool in_pair_zero = plain_is_pair_zero && color.foreground == plain.foreground &&
                              color.background == plain.background;
    if (depth != ColorDepth::kNone && !in_pair_zero &&
        init_extended_pair(pair, color.foreground, color.background) == OK) {
      cell |= static_cast<attr_t>(COLOR_PAIR(pair));
    }
    cell_attributes[static_cast<std::size_t>(attribute)] = cell;
  }
  // Blank cells, also beyond the page, are the game's black (pair 0, or the
  // colours of attribute 0); a blank is a blank whatever colour it was
  // written in.
  blank = static_cast<unsigned long>(' ') |
          (plain_is_pair_zero ? 0 : cell_attributes[0] & ~static_cast<unsigned long>(A_BOLD));
  bkgd(static_cast<chtype>(blank));
}

std::string EnlargeRequest(int width, int height, bool resize_on_path) {
  const std::string need =
      std::to_string(TextGrid::kColumns) + " x " + std::to_string(TextGrid::kRows);
  const std::string has = std::to_string(width) + " x " + std::to_string(height);
  const std::string short_need =
      std::to_string(TextGrid::kColumns) + "x" + std::to_string(TextGrid::kRows);
  const std::string short_has = std::to_string(width) + "x" + std::to_string(height);
  // resize (from xterm) asks the terminal for rows and columns itself.
  const std::string how = resize_on_path ? "run resize -s " + std::to_string(TextGrid::kRows) +
                                               " " + std::to_string(TextGrid::kColumns)
                                         : std::string("enlarge its window");
  const std::string wordings[] = {
      "Please make the terminal at least " + need + " to watch the battle (it is " + has +
          "): " + how,
      "Please make the terminal at least " + need + " (it is " + has + "): " + how,
      "Please make the terminal at least " + need + " to watch the battle (it is " + has + ")",
      "Please make the terminal at least " + need + " (it is " + has + ")",
      "Needs " + need + ", it is " + has,
      "Need " + short_need + ", is " + short_has,
      short_need + " > " + short_has,
  };
  for (const std::string& wording : wordings) {
    if (std::cmp_less_equal(wording.size(), width)) return wording;
  }
  return wordings[std::size(wordings) - 1];
}

std::string EnlargeRequest(int width, int height) {
  // Looked up once: the line is drawn at every frame while the pane is small.
  static const bool resize_on_path = FindOnPath("resize").has_value();
  return EnlargeRequest(width, height, resize_on_path);
}

}  // namespace battle
