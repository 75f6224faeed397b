/*
 * Checks what the battle screen leaves in the text grid at different moments of a fight. A test
 * sets up the game state, by scripted rolls or by direct assignment, calls one of the screen's
 * redraws, then reads characters, colours or the cursor back from the grid. Redraws write over
 * what is already there, so several tests first draw or mark cells and then check which survive.
 * Columns and rows count from 1.
 */
#include <string>
#include <vector>

#include "game/BattleCycle.h"
#include "game/StartUp.h"
#include "screen/BattleScreen.h"
#include "tests/support/GameTestSupport.h"

namespace battle::test {
namespace {

class BattleScreenTest : public GameTest {};

// The game's first round against an ordinary opponent of `hp` hit points.
struct FirstRoundCase {
  // Must lie between 12 and 19, because the test turns it into the roll (hp - 12) / 8: 15 gives
  // 3/8, and 8 + 3 + 4 is 15 again.
  int hp;
  const char* hp_row;
};

// Test names show the case, not its bytes.
void PrintTo(const FirstRoundCase& c, std::ostream* os) { *os << "opponent HP " << c.hp; }

class FirstRoundScreenTest : public GameTestWithParam<FirstRoundCase> {};

TEST_P(FirstRoundScreenTest, RowsOneToSeventeenWhite) {
  const FirstRoundCase& c = GetParam();
  // Roll 0: ordinary, max HP 8 + floor(8r) + 4 at level 1.
  Script({0, Fraction(c.hp - 12, 8), 0, 0});
  StartUp(game, platform());
  StartBattle(game, platform(), screen());
  screen().RoundBegins(game);

  // Row drops trailing blanks, so an untouched row reads as an empty string. The opponent's HP
  // text is padded to column 51 so that the hero's starts at column 52: 12 characters take 39
  // spaces.
  const std::string rows[] = {
      "     100 / 100               0",
      "",
      "",
      "                                                   Tavrin       Lvl 1",
      "                                                    132 / 132",
      "",
      "    Enemy",
      "                                                   Yolva        Lvl 1",
      std::string(c.hp_row) + std::string(52 - 1 - std::string(c.hp_row).size(), ' ') +
          " 103 / 103",
      "",
      "",
      "                                                   Gruvash      Lvl 1",
      "                                                    129 / 129",
      "",
      "",
      "                                                   Ruxo         Lvl 1",
      "                                                    125 / 125",
  };
  for (int row = 1; row <= 17; ++row) {
    EXPECT_EQ(Row(grid(), row), rows[row - 1]) << "row " << row;
  }
  for (int row = 18; row <= TextGrid::kRows; ++row) EXPECT_EQ(Row(grid(), row), "");
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      if (!grid().At(row, column).IsBlank()) {
        EXPECT_EQ(ColorAt(grid(), row, column), 15) << row << "," << column;
      }
    }
  }
  // The four scripted rolls must be exactly what start-up, battle start and the first redraw use
  // between them.
  ExpectDraws(4);
}

// 12 and 19 are the two ends of the HP range, from rolls 0 and 7/8.
INSTANTIATE_TEST_SUITE_P(Ordinary, FirstRoundScreenTest,
                         ::testing::Values(FirstRoundCase{15, "     15 / 15"},
                                           FirstRoundCase{12, "     12 / 12"},
                                           FirstRoundCase{19, "     19 / 19"}));

TEST_F(BattleScreenTest, HeroTurnRedrawKeepsThorns) {
  MakeBoss("Andariel");
  screen().RoundBegins(game);
  EXPECT_EQ(TextAt(grid(), 15, 8, 4), "BOSS");
  EXPECT_EQ(Row(grid(), 11), "");

  game.EnemyHp = 95;
  screen().HeroTurnBegins(game);
  // Fifteen characters from column 5; the shorter HP text leaves " 1320 "'s
  // last two characters, "0 ", behind it.
  EXPECT_EQ(Row(grid(), 11), "    Thorns 0    0 %");
  EXPECT_EQ(TextAt(grid(), 9, 1, 20), "     95 / 1320 0    ");
  EXPECT_EQ(TextAt(grid(), 15, 8, 4), "BOSS");
}

TEST_F(BattleScreenTest, OpponentTurnRedrawBlanksRowSevenFirst) {
  MakeOpponent("Enemy", 10, 3, 0, 0);
  // The marks fill columns 1 to 69, so any # left over would show that the label was written
  // without blanking the row.
  Mark(7, 1, std::string(69, '#'));
  Mark(7, 70, "keep");
  screen().OpponentTurnBegins(game);
  EXPECT_EQ(TextAt(grid(), 7, 1, 73), "    Enemy" + std::string(60, ' ') + "keep");
}

TEST_F(BattleScreenTest, FallenHeroShownAtZero) {
  game.HeroHp[3] = 100;
  screen().RoundBegins(game);
  EXPECT_EQ(TextAt(grid(), 13, 52, 11), " 100 / 129 ");

  // The hero-turn redraw writes one blank more, which wipes the 9 that the
  // shorter text would leave behind; the space after it is the old blank.
  game.HeroHp[3] = -20;
  // Has to come before the redraw, which would otherwise find -20 in the hero's HP.
  SetFallenHeroesToZero(game);
  screen().PartySlotComes(game);
  EXPECT_EQ(game.HeroHp[3], 0);
  EXPECT_EQ(TextAt(grid(), 12, 52, 20), "Gruvash      Lvl 1  ");
  EXPECT_EQ(TextAt(grid(), 13, 52, 11), " 0 / 129   ");
}

TEST_F(BattleScreenTest, MessageAreaClearStopsAtColumnSixtyNine) {
  for (int row = 19; row <= 24; ++row) Mark(row, 1, std::string(80, '#'));
  screen().OpponentTurnBegins(game);
  for (int row = 20; row <= 23; ++row) {
    EXPECT_EQ(Row(grid(), row), std::string(69, ' ') + std::string(11, '#')) << row;
  }
  EXPECT_EQ(Row(grid(), 19), std::string(80, '#'));
  EXPECT_EQ(Row(grid(), 24), std::string(80, '#'));
  // The last of the 69 blanks on row 23 leaves the cursor one column further on.
  EXPECT_EQ(grid().CursorRow(), 23);
  EXPECT_EQ(grid().CursorColumn(), 70);
}

}  // namespace
}  // namespace battle::test
