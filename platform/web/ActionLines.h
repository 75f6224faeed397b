#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/TextGrid.h"

namespace battle {

// Picks out of each shown screen the lines that report an action, for a
// screen reader: the hero's critical notice, the message area (a support
// action, a blow, the opponent's move), the result of a battle and the closing
// prompt. Each new line is told once, never the whole screen.
class ActionLines {
 public:
  // The action lines of this screen that are new since the previous one, in
  // the order the game writes them. A line counts as new when its text
  // differs from what the previous screen showed there; the message area's
  // lines also when a new turn wrote them again with the same text (new_turn:
  // the game drew a random number since the previous screen, as every turn
  // does and a pause of the same turn does not).
  std::vector<std::string> NewLines(const TextGrid& grid, bool new_turn);

  struct Span {
    int row;
    int first_column;
    int last_column;
    bool message_area;
  };
  // Where the action lines stand, in the order above.
  static constexpr std::array<Span, 10> kSpans = {{
      {6, 1, 80, false},
      {10, 1, 80, false},
      {14, 1, 80, false},
      {18, 1, 80, false},
      {26, 1, 80, false},
      {20, 1, 69, true},
      {21, 1, 69, true},
      {22, 1, 69, true},
      {13, 20, 39, false},
      {30, 1, 80, false},
  }};

 private:
  std::array<std::string, kSpans.size()> shown_{};
};

}  // namespace battle
