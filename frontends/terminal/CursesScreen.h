#pragma once

#include <array>
#include <cstdio>
#include <string>

// ncurses' screen (SCREEN).
struct screen;

namespace battle {

// What the game's terminal and the viewer's share: curses on the terminal at
// stdin, with the game's 16 colours, blanks in the game's black, and the
// terminal given back when a fault signal ends the program.
struct CursesScreen {
  // Set while the terminal is curses'.
  screen* handle = nullptr;
  // The curses attribute (colour pair and bold) of each text attribute.
  std::array<unsigned long, 16> cell_attributes{};
  // The curses character of a blank cell.
  unsigned long blank = ' ';

  // Starts curses writing to output (the terminal at stdout, or what gathers
  // its bytes): keys at once and unechoed, no cursor, the colours prepared,
  // and a fault signal armed to put the terminal back (TerminalSignals). On
  // failure returns false and sets error to the reason, with the terminal as
  // it was.
  bool Start(std::FILE* output, std::string& error);
  // Gives the terminal back as it was: cursor, modes, colours, the main
  // screen. Nothing when curses is not running.
  void End();
  // After SIGWINCH: curses takes the size the terminal now has.
  void FollowNewSize();
  // Ctrl-Z: the shell gets the terminal as it was, and the process stops
  // until it is continued; the next refresh takes the terminal again and
  // repaints it whole.
  void SuspendUntilContinued();

 private:
  void PrepareColors();
};

// The line shown instead of the page on a terminal width x height cells that is
// smaller than the page: the longest wording that fits, always with the size
// it has (the last fits 20 columns). The longer ones also say how: with the
// resize program when it is on PATH, else by enlarging the window.
std::string EnlargeRequest(int width, int height, bool resize_on_path);
// The same, looking for resize on this process's PATH.
std::string EnlargeRequest(int width, int height);

}  // namespace battle
