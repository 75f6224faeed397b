/*
 * Pins down how the 80 by 30 text grid places characters and moves its cursor, with rows and
 * columns counted from 1. Each test starts from a fresh grid, moves the cursor, prints, and then
 * reads back cells and cursor. Rows 1 to 29 scroll together, while row 30 stays where it is.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextGrid.h"

namespace battle {
namespace {

// Reads the row cell by cell, so the text has 80 characters, blanks included, and column c is at
// index c - 1.
std::string Row(const TextGrid& grid, int row) {
  std::string text;
  for (int column = 1; column <= TextGrid::kColumns; ++column) {
    text += grid.At(row, column).character;
  }
  return text;
}

std::string RowStart(const TextGrid& grid, int row, std::size_t length) {
  return Row(grid, row).substr(0, length);
}

TEST(TextGrid, StartsBlankWithTheCursorHome) {
  TextGrid grid;
  EXPECT_EQ(Row(grid, 1), std::string(80, ' '));
  EXPECT_EQ(grid.CursorRow(), 1);
  EXPECT_EQ(grid.CursorColumn(), 1);
}

TEST(TextGrid, PrintsInTheCurrentColour) {
  TextGrid grid;
  grid.SetTextColor(2);
  grid.MoveCursor(5, 40);
  grid.PrintText("66 ");
  EXPECT_EQ(grid.At(5, 40).character, '6');
  EXPECT_EQ(grid.At(5, 40).color, 2);
  EXPECT_EQ(grid.CursorRow(), 5);
  EXPECT_EQ(grid.CursorColumn(), 43);
  grid.EndLine();
  EXPECT_EQ(grid.CursorRow(), 6);
  EXPECT_EQ(grid.CursorColumn(), 1);
}

// A text wider than the rest of the row moves down whole instead of being split. From column 75
// there are 80 - 75 + 1 = 6 cells, so seven characters move and row 3 stays blank, while six fit.
TEST(TextGrid, TextThatDoesNotFitStartsOnTheNextRow) {
  TextGrid grid;
  grid.MoveCursor(3, 75);
  grid.PrintText("abcdefg");  // 7 characters, 6 cells left
  EXPECT_EQ(RowStart(grid, 4, 7), "abcdefg");
  EXPECT_EQ(Row(grid, 3), std::string(80, ' '));

  grid.MoveCursor(3, 75);
  grid.PrintText("abcdef");  // fits exactly; the cursor wraps after column 80
  EXPECT_EQ(Row(grid, 3).substr(74), "abcdef");
  EXPECT_EQ(grid.CursorRow(), 4);
  EXPECT_EQ(grid.CursorColumn(), 1);
}

// In column 1 a fresh row would give no more room, so the text is split: 80 of its 82 characters
// fill row 2 and the last two go to row 3.
TEST(TextGrid, LongTextFromColumnOneWrapsCharacterByCharacter) {
  TextGrid grid;
  grid.MoveCursor(2, 1);
  grid.PrintText(std::string(80, 'x') + "yz");
  EXPECT_EQ(Row(grid, 2), std::string(80, 'x'));
  EXPECT_EQ(RowStart(grid, 3, 3), "yz ");
  EXPECT_EQ(grid.CursorColumn(), 3);
}

// Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. A cursor already on a zone's start
// goes on to the next one, so 15 leads to 29. From column 57 on, the next stop is column 1 of the
// row below.
TEST(TextGrid, NextPrintZoneBlanksToTheNextZone) {
  struct Case {
    int from_column;
    int to_row;
    int to_column;
  };
  const Case cases[] = {
      {1, 7, 15},  {2, 7, 15},  {14, 7, 15}, {15, 7, 29}, {18, 7, 29},
      {29, 7, 43}, {56, 7, 57}, {57, 8, 1},  {58, 8, 1},  {80, 8, 1},
  };
  for (const Case& c : cases) {
    TextGrid grid;
    grid.MoveCursor(7, 1);
    // Filling the row first makes the blanks visible, and shows that the cell left of the start is
    // spared.
    grid.PrintText(std::string(80, '#'));
    grid.MoveCursor(7, c.from_column);
    grid.NextPrintZone();
    EXPECT_EQ(grid.CursorRow(), c.to_row) << "from column " << c.from_column;
    EXPECT_EQ(grid.CursorColumn(), c.to_column) << "from column " << c.from_column;
    // Blanking ends just before the new column, or at column 80 when the cursor left the row: from
    // 18 it covers 18 to 28.
    const int last_blank = c.to_row == 7 ? c.to_column - 1 : 80;
    for (int column = c.from_column; column <= last_blank; ++column) {
      EXPECT_TRUE(grid.At(7, column).IsBlank()) << "column " << column;
    }
    if (c.from_column > 1) {
      EXPECT_EQ(grid.At(7, c.from_column - 1).character, '#');
    }
  }
}

TEST(TextGrid, MovingBelowRow29ScrollsTheRegionAndSparesRow30) {
  TextGrid grid;
  grid.MoveCursor(1, 1);
  grid.PrintText("top");
  grid.MoveCursor(29, 1);
  grid.PrintText("last");
  grid.MoveCursor(30, 1);
  grid.PrintText("bottom");
  grid.MoveCursor(29, 10);
  grid.EndLine();
  EXPECT_EQ(RowStart(grid, 28, 4), "last");
  EXPECT_EQ(Row(grid, 29), std::string(80, ' '));
  // "top" was in the row that scrolled off, and the empty row 2 has taken its place.
  EXPECT_EQ(RowStart(grid, 1, 3), "   ");
  EXPECT_EQ(RowStart(grid, 30, 6), "bottom");
  EXPECT_EQ(grid.CursorRow(), 29);
  EXPECT_EQ(grid.CursorColumn(), 1);
}

// The rows are read only after "c", so it doesn't matter whether the scroll comes with the "b" in
// column 80 or with the next character.
TEST(TextGrid, ACharacterPastColumn80OnRow29Scrolls) {
  TextGrid grid;
  grid.MoveCursor(29, 79);
  grid.PrintText("ab");
  grid.PrintText("c");
  EXPECT_EQ(Row(grid, 28).substr(78), "ab");
  EXPECT_EQ(RowStart(grid, 29, 2), "c ");
}

// Filling the bottom row neither scrolls nor leaves it: the cursor returns to its column 1.
TEST(TextGrid, Row30StaysPutAtTheEndOfItsLine) {
  TextGrid grid;
  grid.MoveCursor(30, 1);
  grid.PrintText(std::string(80, '='));
  EXPECT_EQ(grid.CursorRow(), 30);
  EXPECT_EQ(grid.CursorColumn(), 1);
  EXPECT_EQ(Row(grid, 30), std::string(80, '='));
}

// The first text covers columns 5 to 17 and the second 5 to 15, so column 16 keeps the final 0 of
// the old maximum.
TEST(TextGrid, AShorterRewriteLeavesTheOldTail) {
  TextGrid grid;
  grid.MoveCursor(9, 5);
  grid.PrintText(" 1320 / 1320 ");
  grid.MoveCursor(9, 5);
  grid.PrintText(" 95 / 1320 ");
  EXPECT_EQ(RowStart(grid, 9, 18), "     95 / 1320 0  ");
}

TEST(TextGrid, ClearScreenBlanksEverythingAndHomesTheCursor) {
  TextGrid grid;
  grid.MoveCursor(30, 70);
  grid.PrintText("x");
  grid.ClearScreen();
  EXPECT_TRUE(grid.At(30, 70).IsBlank());
  EXPECT_EQ(grid.CursorRow(), 1);
  EXPECT_EQ(grid.CursorColumn(), 1);
}

TEST(TextGrid, CursorPositionsAreKeptOnTheGrid) {
  TextGrid grid;
  grid.MoveCursor(0, 0);
  EXPECT_EQ(grid.CursorRow(), 1);
  EXPECT_EQ(grid.CursorColumn(), 1);
  grid.MoveCursor(99, 99);
  EXPECT_EQ(grid.CursorRow(), 30);
  EXPECT_EQ(grid.CursorColumn(), 80);
}

}  // namespace
}  // namespace battle
