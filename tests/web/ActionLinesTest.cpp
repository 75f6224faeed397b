#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextGrid.h"
#include "platform/web/ActionLines.h"

namespace battle {
namespace {

using Lines = std::vector<std::string>;

void Write(TextGrid& grid, int row, int column, const char* text) {
  grid.MoveCursor(row, column);
  grid.PrintText(text);
}

TEST(ActionLines, TellsEachNewLineOnceInTheOrderTheGameWritesThem) {
  TextGrid grid;
  ActionLines lines;
  // The status screen alone reports no action.
  Write(grid, 1, 5, " 100 / 100");
  Write(grid, 4, 52, "Tavrin       Lvl 1");
  Write(grid, 5, 40, " 17 ");
  EXPECT_EQ(lines.NewLines(grid, true), Lines{});

  // A critical blow: the notice, then the blow itself.
  Write(grid, 26, 1, "CRITICAL!!!");
  Write(grid, 21, 1, "Enemy got hurt 44 ");
  EXPECT_EQ(lines.NewLines(grid, true), (Lines{"CRITICAL!!!", "Enemy got hurt 44"}));

  // A second pause of the same turn (Thorns) repeats nothing.
  Write(grid, 5, 40, " 4 ");
  EXPECT_EQ(lines.NewLines(grid, false), Lines{});

  // The battle's result; the blow that stays beside it is old.
  Write(grid, 13, 20, "You WIN!!!!!!!!!!!1!");
  EXPECT_EQ(lines.NewLines(grid, false), Lines{"You WIN!!!!!!!!!!!1!"});

  // A new turn that writes the same blow again is told again; the critical
  // notice that stays is not.
  Write(grid, 13, 20, "                    ");
  EXPECT_EQ(lines.NewLines(grid, true), Lines{"Enemy got hurt 44"});

  // The opponent's move on row 22 while rows 20 and 21 are blanked.
  Write(grid, 21, 1, std::string(69, ' ').c_str());
  Write(grid, 22, 1, "Fireball");
  EXPECT_EQ(lines.NewLines(grid, true), Lines{"Fireball"});

  Write(grid, 30, 1, "Press any key to continue");
  EXPECT_EQ(lines.NewLines(grid, false), Lines{"Press any key to continue"});
}

TEST(ActionLines, ReadsOnlyTheColumnsOfEachLine) {
  TextGrid grid;
  ActionLines lines;
  // Hero 3's HP shares row 13 with the result line, an amount beside hero 3
  // stands in column 40, and columns 70 to 80 lie beyond the message area.
  Write(grid, 13, 40, " 12 ");
  Write(grid, 13, 52, " 129 / 129");
  Write(grid, 20, 70, "xxxxxxxxxxx");
  EXPECT_EQ(lines.NewLines(grid, true), Lines{});
  Write(grid, 20, 1, "CURE");
  EXPECT_EQ(lines.NewLines(grid, true), Lines{"CURE"});
  // Two heroes who cure one after the other: two announcements.
  EXPECT_EQ(lines.NewLines(grid, true), Lines{"CURE"});
}

}  // namespace
}  // namespace battle
