/*
 * Covers what follows a battle: level-ups, the XP award, and defeat, which ends the program from
 * level 40 on. The tests start at different depths, from LevelUpParty through FinishBattle and
 * RunRound to RunBattleCycle, so a failure in the deeper ones alone points at how the steps are
 * joined. Hero 1's HeroXpToNext is the counter they follow, as it shows whether a battle was
 * credited.
 */
#include <array>
#include <string>

#include "game/BattleCycle.h"
#include "game/Outcome.h"
#include "tests/support/GameTestSupport.h"

namespace battle::test {
namespace {

class OutcomeTest : public GameTest {};

TEST_F(OutcomeTest, TwoLevelUpsRaiseHpAndAttack) {
  struct Values {
    float max_hp;
    float attack;
  };
  // Per hero: level 2, then level 3.
  const std::array<std::array<Values, 2>, 5> expected = {{
      {},
      {{{148, 33}, {166, 36}}},
      {{{115, 21}, {129, 22}}},
      {{{145, 38}, {163, 41}}},
      {{{140, 34}, {157, 37}}},
  }};
  // Fallen heroes, one of them below 0, must come back at their new maximum after a level-up.
  game.HeroHp[2] = 0;
  game.HeroHp[3] = -7;
  for (int level_up = 0; level_up < 2; ++level_up) {
    LevelUpParty(game);
    for (std::size_t k = 1; k <= 4; ++k) {
      SCOPED_TRACE(testing::Message() << "slot " << k << ", level-up " << level_up + 1);
      EXPECT_EQ(game.HeroLevel[k], 2 + level_up);
      EXPECT_EQ(game.HeroMaxHp[k], expected[k][level_up].max_hp);
      EXPECT_EQ(game.HeroHp[k], game.HeroMaxHp[k]);
      EXPECT_EQ(game.HeroAttack[k], expected[k][level_up].attack);
    }
  }
  // The empty slot counts the level-ups and gains nothing else.
  EXPECT_EQ(game.HeroLevel[5], 2);
  EXPECT_EQ(game.HeroMaxHp[5], 0);
  EXPECT_EQ(game.HeroHp[5], 0);
  EXPECT_EQ(game.HeroAttack[5], 0);
  EXPECT_EQ(game.HeroXpToNext[2], 100);
}

// XP equal to what is left is enough to level up. The counter then restarts at 100 times the new
// level and drops any surplus: 720 won with 30 to go gives one level and 200, not several levels.
struct AwardCase {
  float level;
  float xp_before;
  float battle_xp;
  bool levels_up;
  float xp_after;
};

// Test names show the case, not its bytes.
void PrintTo(const AwardCase& c, std::ostream* os) {
  *os << "level " << c.level << ", " << c.xp_before << " to go, " << c.battle_xp << " won";
}

class ExperienceAwardTest : public GameTestWithParam<AwardCase> {};

TEST_P(ExperienceAwardTest, CountsAgainstNextLevel) {
  const AwardCase& c = GetParam();
  for (std::size_t k = 1; k <= 5; ++k) game.HeroLevel[k] = c.level;
  game.HeroXpToNext[1] = c.xp_before;
  game.BattleXp = c.battle_xp;
  // A low value tells the two outcomes apart: without a level-up the hero stays at 5, with one the
  // HP is refilled to 148.
  game.HeroHp[1] = 5;
  // Put there by hand, because FinishBattle only keeps the result on screen through its pause and
  // then clears everything.
  Mark(13, 20, "You WIN!!!!!!!!!!!1!");
  RecordFrames();

  FinishBattle(game, platform(), screen());

  ExpectDraws(0);
  EXPECT_EQ(platform().PauseCount(), 1);
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(TextAt(frames[0], 13, 20, 20), "You WIN!!!!!!!!!!!1!");
  for (int row = 1; row <= TextGrid::kRows; ++row) EXPECT_EQ(Row(grid(), row), "");
  EXPECT_EQ(game.HeroLevel[1], c.level + (c.levels_up ? 1 : 0));
  EXPECT_EQ(game.HeroXpToNext[1], c.xp_after);
  EXPECT_EQ(game.HeroHp[1], c.levels_up ? 148 : 5);
}

INSTANTIATE_TEST_SUITE_P(Awards, ExperienceAwardTest,
                         ::testing::Values(AwardCase{1, 101, 100, false, 1},
                                           AwardCase{1, 100, 100, true, 200},
                                           AwardCase{1, 30, 720, true, 200},
                                           AwardCase{2, 50, 60, true, 300},
                                           AwardCase{1, 100, 12, false, 88}));

class DefeatTest : public GameTestWithParam<float> {};

TEST_P(DefeatTest, EndsTheGameOnlyFromLevelForty) {
  const float level = GetParam();
  for (std::size_t k = 1; k <= 5; ++k) game.HeroLevel[k] = level;
  for (std::size_t k = 1; k <= 4; ++k) game.HeroHp[k] = k == 2 ? -3 : 0;
  // More than the 200 XP at stake, so the award shows as 800 without causing a level-up.
  game.HeroXpToNext[1] = 1000;
  MakeOpponent("Enemy", 200, 120, 0, 0);
  game.BattleXp = 200;
  RecordFrames();

  EXPECT_TRUE(RunRound(game, platform(), screen()));

  ExpectDraws(0);
  ASSERT_EQ(frames.size(), 1U);
  const TextGrid& shown = frames[0];
  EXPECT_EQ(TextAt(shown, 13, 20, 19), "You died, you lose!");
  EXPECT_EQ(ColorAt(shown, 13, 20), 6);
  // The -3 has become 0, so the round raises negative HP to 0 whether or not the game goes on.
  EXPECT_EQ(game.HeroHp[2], 0);
  if (level < 40) {
    EXPECT_FALSE(platform().ProgramEnded());
    EXPECT_TRUE(platform().IsRunning());
    EXPECT_EQ(platform().PauseCount(), 1);
    EXPECT_EQ(game.HeroXpToNext[1], 800);
    EXPECT_EQ(Row(grid(), 13), "");
  } else {
    // From level 40 the key prompt takes the place of the pause, and neither the award nor the
    // clearing of the screen follows.
    EXPECT_TRUE(platform().ProgramEnded());
    EXPECT_FALSE(platform().IsRunning());
    EXPECT_EQ(platform().PauseCount(), 0);
    EXPECT_EQ(game.HeroXpToNext[1], 1000);
    EXPECT_EQ(Row(shown, 30), "Press any key to continue");
    for (int column = 1; column <= 25; ++column) EXPECT_EQ(ColorAt(shown, 30, column), 6);
    EXPECT_EQ(TextAt(grid(), 13, 20, 19), "You died, you lose!");
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, DefeatTest, ::testing::Values(1.0F, 39.0F, 40.0F, 41.0F));

TEST_F(OutcomeTest, DefeatAtFortyEndsTheCycle) {
  for (const float level : {39.0F, 40.0F}) {
    SCOPED_TRACE(level);
    FillPartyRoster(game);
    for (std::size_t k = 1; k <= 5; ++k) game.HeroLevel[k] = level;
    for (std::size_t k = 1; k <= 4; ++k) game.HeroHp[k] = 0;
    // Large enough that two awards cause no level-up. One at 39 would raise the party to 40 and
    // restore its HP, and the second battle would no longer be the same defeat.
    game.HeroXpToNext[1] = 10000;
    // Two battles' encounters: ordinary opponents of L * 8 + L * 4 HP. The
    // party, all down, loses each in its first round; at 39 the cycle then
    // asks for a third encounter, which the script no longer holds.
    Script({0, 0, 0, 0, 0, 0, 0, 0});
    RunBattleCycle(game, platform(), screen());
    EXPECT_FALSE(platform().IsRunning());
    if (level < 40) {
      EXPECT_FALSE(platform().ProgramEnded());
      EXPECT_TRUE(platform().RanOutOfRandomNumbers());
      // The ninth draw, for the third encounter, finds the script used up. That stops the platform
      // and lets the cycle return without the program having ended.
      EXPECT_GT(platform().RandomDraws(), 8);
      EXPECT_EQ(platform().PauseCount(), 2);
      // 468 is 39 * 8 + 39 * 4, the XP of each lost battle.
      EXPECT_EQ(game.HeroXpToNext[1], 10000 - 2 * 468);
    } else {
      EXPECT_TRUE(platform().ProgramEnded());
      EXPECT_FALSE(platform().RanOutOfRandomNumbers());
      // One encounter takes four draws, so the cycle stopped before asking for a second.
      EXPECT_EQ(platform().RandomDraws(), 4);
      EXPECT_EQ(platform().PauseCount(), 0);
      EXPECT_EQ(game.HeroXpToNext[1], 10000);
    }
  }
}

}  // namespace
}  // namespace battle::test
