#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace battle {

// The text screen every platform shows: 80 columns by 30 rows of cells, each
// holding a character and the colour attribute it was drawn in. This class
// alone knows the printing rules (cursor, wrap, print zones, scrolling); the
// window, the terminal and the headless platform only display or record it.
//
// Rows and columns are counted from 1. Rows 1 to 29 form the scrolling region;
// row 30 lies outside it and is never moved by a scroll.
class TextGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 30;
  static constexpr int kLastScrollRow = 29;
  static constexpr int kZoneWidth = 14;
  static constexpr int kLastZoneStart = 57;

  struct Cell {
    char character = ' ';
    std::uint8_t color = 0;

    bool IsBlank() const { return character == ' '; }
  };

  TextGrid();

  // Blanks every cell and puts the cursor at row 1, column 1.
  void ClearScreen();
  // Attribute 0 to 15 for all text printed afterwards.
  void SetTextColor(int attribute);
  // Row 1 to 30, column 1 to 80; values outside are brought onto the grid.
  void MoveCursor(int row, int column);
  // Writes text at the cursor and leaves the cursor just behind it. Text that
  // does not fit in the rest of a row starts on the next row unless the cursor
  // is in column 1; a character past column 80 continues on the next row.
  void PrintText(std::string_view text);
  // Cursor to column 1 of the next row.
  void EndLine();
  // Blanks up to the start of the next 14-column print zone (at least one);
  // from the last zone on, blanks to the end of the row.
  void NextPrintZone();

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  int TextColor() const { return color_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void NextRow();
  void ScrollRegionUp();

  std::array<Cell, kColumns * kRows> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int color_ = 15;
};

// One page of the game as it stood at one frame: the 80 x 30 cells, rows top
// to bottom.
using Page = std::array<TextGrid::Cell, TextGrid::kColumns * TextGrid::kRows>;

// The grid's cells as they stand now.
Page PageOf(const TextGrid& grid);

// Columns first to last of a row of the grid as text, without its trailing
// blanks.
std::string RowText(const TextGrid& grid, int row, int first, int last);

}  // namespace battle
