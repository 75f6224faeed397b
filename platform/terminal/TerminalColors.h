#pragma once

namespace battle {

// How a text attribute shows on a terminal: a curses colour number and
// whether to add bold. The attributes follow the VGA order (blue before red),
// curses the ANSI order (red before blue). The bright attributes 8 to 15 are
// colours 8 to 15 where the terminal has 16 colours or more, and otherwise
// their base colour in bold, which most terminals show brighter.
struct TerminalColor {
  short foreground = 0;
  bool bold = false;
};

constexpr TerminalColor TerminalColorOf(int attribute, int terminal_colors) {
  // Curses colour of each VGA base colour: black, blue, green, cyan, red,
  // magenta, brown (yellow), light grey (white).
  constexpr short kAnsiOfVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int index = attribute & 0x0F;
  const short base = kAnsiOfVga[index & 0x07];
  if (index < 8) return {base, false};
  if (terminal_colors >= 16) return {static_cast<short>(base + 8), false};
  return {base, true};
}

}  // namespace battle
