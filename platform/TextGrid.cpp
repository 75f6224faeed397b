/*
 * Turns printed text into coloured cells on a fixed grid. All characters go through PrintText, and
 * every move to a new row goes through NextRow, which also decides when to scroll. Index checks
 * nothing, so the cursor must stay on the grid: MoveCursor clamps it and PrintText wraps before
 * the column can rest past 80.
 */
#include "platform/TextGrid.h"

#include <algorithm>
#include <string>

namespace battle {

TextGrid::TextGrid() { ClearScreen(); }

void TextGrid::ClearScreen() {
  static const auto kBlankPage = [] {
    std::array<Cell, kColumns * kRows> page{};
    page.fill(Cell{});
    return page;
  }();
  cells_ = kBlankPage;
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void TextGrid::SetTextColor(int attribute) { color_ = attribute & 0x0f; }

void TextGrid::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void TextGrid::PrintText(std::string_view text) {
  const auto room = static_cast<std::size_t>(kColumns - cursor_column_ + 1);
  // From column 75 there is room for 6 characters, so a text of 7 starts on the next row. From
  // column 1 a new row would give no more room, so longer text is split by the loop below.
  if (cursor_column_ != 1 && text.size() > room) NextRow();
  const auto color = static_cast<std::uint8_t>(color_);
  // Row by row: the part of the text that fits in the rest of the row, then on
  // to the next row once column 80 has been written.
  while (!text.empty()) {
    const auto run = std::min(text.size(), static_cast<std::size_t>(kColumns - cursor_column_ + 1));
    Cell* cell = &cells_[Index(cursor_row_, cursor_column_)];
    for (std::size_t i = 0; i < run; ++i) cell[i] = Cell{text[i], color};
    text.remove_prefix(run);
    cursor_column_ += static_cast<int>(run);
    // Wraps as soon as column 80 is written, even with no text left; on row 29 that scrolls at
    // once.
    if (cursor_column_ > kColumns) NextRow();
  }
}

void TextGrid::EndLine() { NextRow(); }

void TextGrid::NextPrintZone() {
  int next_zone = kColumns + 1;
  // From column 10 the next zone starts at (9 / 14 + 1) * 14 + 1 = 15, so 5 blanks. From column 60
  // the target is 81: 21 blanks fill the row and PrintText wraps.
  if (cursor_column_ < kLastZoneStart) {
    next_zone = ((cursor_column_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  }
  PrintText(std::string(static_cast<std::size_t>(next_zone - cursor_column_), ' '));
}

void TextGrid::NextRow() {
  cursor_column_ = 1;
  if (cursor_row_ < kLastScrollRow) {
    ++cursor_row_;
  } else if (cursor_row_ == kLastScrollRow) {
    ScrollRegionUp();
  }
  // Row 30 lies outside the scrolling region: the cursor stays on it.
}

void TextGrid::ScrollRegionUp() {
  const auto row_start = [this](int row) { return cells_.begin() + Index(row, 1); };
  // The ranges overlap, but a forward copy to a lower address reads each cell before overwriting
  // it.
  std::copy(row_start(2), row_start(kLastScrollRow + 1), row_start(1));
  std::fill(row_start(kLastScrollRow), row_start(kLastScrollRow + 1), Cell{});
}

Page PageOf(const TextGrid& grid) {
  Page page;
  std::size_t index = 0;
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column)
      page[index++] = grid.At(row, column);
  }
  return page;
}

std::string RowText(const TextGrid& grid, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += grid.At(row, column).character;
  // For an all-blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace battle
