#include "platform/web/ActionLines.h"

namespace battle {
namespace {

// The text of a span without its trailing blanks.
std::string TextOf(const TextGrid& grid, const ActionLines::Span& span) {
  std::string text;
  for (int column = span.first_column; column <= span.last_column; ++column) {
    text += grid.At(span.row, column).character;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::vector<std::string> ActionLines::NewLines(const TextGrid& grid, bool new_turn) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kSpans.size(); ++i) {
    std::string text = TextOf(grid, kSpans[i]);
    const bool fresh = text != shown_[i] || (new_turn && kSpans[i].message_area);
    if (fresh && !text.empty()) {
      // Leading blanks only shift the line on the screen.
      lines.push_back(text.substr(text.find_first_not_of(' ')));
    }
    shown_[i] = std::move(text);
  }
  return lines;
}

}  // namespace battle
