#pragma once

#include <string>
#include <string_view>

namespace battle::sim {

// The width --help wraps to: $COLUMNS when it holds a number, else the width
// of the terminal on stdout, else 80. Never below kNarrowestHelp, where every
// word of the help still fits on a line.
inline constexpr int kNarrowestHelp = 30;
inline constexpr int kWidestHelp = 200;
int HelpWidth();

// text wrapped at blanks into lines of at most width characters, each ending
// in a newline: the first line starts with first_indent blanks, the others
// with next_indent. A word is never split; only a word longer than the room
// left beside the indent sticks out. With keep_groups, a break falls inside
// "(...)" or "[...]" only where the whole group cannot fit on one line.
std::string Wrap(std::string_view text, int width, int first_indent, int next_indent,
                 bool keep_groups = false);

}  // namespace battle::sim
