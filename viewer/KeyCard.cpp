#include "viewer/KeyCard.h"

#include <algorithm>
#include <cstddef>

namespace battle::viewer {
namespace {

// Bright white.
constexpr std::uint8_t kCardColor = 15;
constexpr std::string_view kTitle = "Keys";
// Blank columns between the frame and the text.
constexpr int kMargin = 2;

std::size_t LongestLine() {
  std::size_t longest = kTitle.size();
  for (const std::string_view line : kKeyCardLines) longest = std::max(longest, line.size());
  return longest;
}

}  // namespace

Page WithKeyCard(Page page, bool quit_key) {
  // The title, a blank row, the keys with a blank row before the last (how
  // to close the card), inside a frame.
  const int inner_rows = static_cast<int>(kKeyCardLines.size()) + (quit_key ? 3 : 2);
  const int height = inner_rows + 2;
  const int width = static_cast<int>(LongestLine()) + 2 * kMargin + 2;
  const int top = (TextGrid::kRows - height) / 2;
  const int left = (TextGrid::kColumns - width) / 2;
  const auto put = [&page, top, left](int row, int column, char character) {
    page[static_cast<std::size_t>((top + row) * TextGrid::kColumns + left + column)] =
        TextGrid::Cell{character, kCardColor};
  };
  const auto text = [&put](int row, std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      put(row, kMargin + 1 + static_cast<int>(i), line[i]);
    }
  };
  for (int row = 0; row < height; ++row) {
    const bool edge_row = row == 0 || row == height - 1;
    for (int column = 0; column < width; ++column) {
      const bool edge_column = column == 0 || column == width - 1;
      put(row, column, edge_row ? (edge_column ? '+' : '-') : (edge_column ? '|' : ' '));
    }
  }
  text(1, kTitle);
  int row = 3;
  for (std::size_t i = 0; i < kKeyCardLines.size(); ++i) {
    if (i == kQuitLine && !quit_key) continue;
    if (i + 1 == kKeyCardLines.size()) ++row;
    text(row++, kKeyCardLines[i]);
  }
  return page;
}

}  // namespace battle::viewer
