#include <array>
#include <string>
#include <vector>

#include "game/BattleCycle.h"
#include "game/HeroTurn.h"
#include "tests/support/GameTestSupport.h"

namespace battle::test {
namespace {

class HeroTurnTest : public GameTest {};

enum class Action { kRevive, kCure, kAttack };

// One hero's turn from a given party state. Starting maximum HP: 132, 103,
// 129, 125; the cure threshold from hero 1's 132 is 62 and a cure gives 66.
struct ActionCase {
  const char* label;
  int acting;
  std::array<float, 5> hp;  // slots 1 to 4; index 0 unused
  int turn_roll;
  Action action;
  int target;       // revived or cured slot
  float target_hp;  // its HP afterwards
};

// Test names show the case, not its bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.label; }

const ActionCase kActionCases[] = {
    {"ReviveHighestFallenSlot", 1, {0, 132, 0, 129, 0}, 0, Action::kRevive, 4, 12},
    {"ReviveWithATenth", 2, {0, 10, 103, 0, 125}, 99, Action::kRevive, 3, 12},
    {"ReviveOverAttackRoll", 4, {0, 132, 103, 0, 125}, 50, Action::kRevive, 3, 12},
    {"CureTheWeakest", 1, {0, 132, 30, 50, 125}, 49, Action::kCure, 2, 96},
    {"CureStopsAtTheTargetsMax", 3, {0, 132, 60, 129, 125}, 0, Action::kCure, 2, 103},
    {"CureTieTakesLowerSlot", 1, {0, 132, 40, 40, 125}, 10, Action::kCure, 2, 103},
    {"HeroCuresItself", 4, {0, 132, 103, 129, 61}, 0, Action::kCure, 4, 125},
    {"FiftyAttacksWeakHero", 1, {0, 132, 30, 129, 125}, 50, Action::kAttack, 0, 0},
    {"NoneBelowThreshold", 2, {0, 62, 62, 62, 62}, 0, Action::kAttack, 0, 0},
};

class HeroActionTest : public GameTestWithParam<ActionCase> {};

TEST_P(HeroActionTest, Takes) {
  const ActionCase& c = GetParam();
  for (std::size_t k = 1; k <= 4; ++k) game.HeroHp[k] = c.hp[k];
  MakeOpponent("Enemy", 500, 3, 0, 0);
  const bool attacks = c.action == Action::kAttack;
  std::vector<double> draws = {Fraction(c.turn_roll, 100)};
  if (attacks) draws.insert(draws.end(), {0, 0});
  Script(draws);
  RecordFrames();

  TakeHeroTurn(game, platform(), screen(), c.acting);

  ExpectDraws(attacks ? 3 : 1);
  EXPECT_EQ(game.HeroHp[6], 62);
  EXPECT_EQ(game.HeroAttacks, attacks ? 1 : 0);
  const std::string support = c.action == Action::kCure     ? "CURE"
                              : c.action == Action::kRevive ? "LIFE"
                                                            : "";
  EXPECT_EQ(Row(grid(), 20), support);
  for (std::size_t k = 1; k <= 4; ++k) {
    if (static_cast<int>(k) == c.target) {
      EXPECT_EQ(game.HeroHp[k], c.target_hp) << "slot " << k;
    } else {
      EXPECT_EQ(game.HeroHp[k], c.hp[k]) << "slot " << k;
    }
  }
  switch (c.action) {
    case Action::kRevive:
      EXPECT_EQ(game.ReviveTarget, c.target);
      EXPECT_EQ(platform().PauseCount(), 0);
      EXPECT_EQ(game.EnemyHp, 500);
      break;
    case Action::kCure:
      EXPECT_EQ(game.CureTarget, c.target);
      ASSERT_EQ(frames.size(), 1U);
      // The nominal amount, in green, even where the cap gave less.
      EXPECT_EQ(EffectText(frames[0], c.target), " 66   ");
      EXPECT_EQ(ColorAt(frames[0], c.target * 4 + 1, 41), 2);
      EXPECT_EQ(grid().TextColor(), 15);
      EXPECT_EQ(EffectText(grid(), c.target), "      ");
      EXPECT_EQ(game.EnemyHp, 500);
      break;
    case Action::kAttack:
      EXPECT_EQ(game.ReviveTarget, 0);
      EXPECT_EQ(game.EnemyHp, 500 - game.Damage);
      EXPECT_EQ(TextAt(grid(), 21, 1, 19), "Enemy got hurt" + Amount(game.Damage) + " ");
      EXPECT_EQ(platform().PauseCount(), 1);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Actions, HeroActionTest, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(HeroTurnTest, ThresholdFromHeroOnesMax) {
  // Hero 1 fallen: every turn is a revive, but the threshold is hero 1's.
  game.HeroMaxHp[1] = 200;
  game.HeroHp[1] = 0;
  Script({0});
  TakeHeroTurn(game, platform(), screen(), 3);
  EXPECT_EQ(game.HeroHp[6], 95);  // floor(200 / 2.1)
  EXPECT_EQ(game.ReviveTarget, 1);
  EXPECT_EQ(game.HeroHp[1], 20);

  // Hero 2 at 90 is below hero 1's threshold of 95 (not below its own 49) and
  // gets hero 1's 100, capped at its own 103.
  game.HeroHp[1] = 200;
  game.HeroHp[2] = 90;
  Script({0});
  RecordFrames();
  TakeHeroTurn(game, platform(), screen(), 2);
  EXPECT_EQ(game.CureTarget, 2);
  EXPECT_EQ(game.HeroHp[2], 103);
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(EffectText(frames[0], 2), " 100  ");
}

// The attack roll: floor(attack * f / 2) + floor(attack * 0.75), doubled on
// a critical roll above 95, less the defence, at least 1.
struct BlowCase {
  float attack;
  float defense;
  double factor;
  int crit_roll;
  float damage;
  bool critical;
};

// Test names show the case, not its bytes.
void PrintTo(const BlowCase& c, std::ostream* os) {
  *os << "attack " << c.attack << " defence " << c.defense << " crit roll " << c.crit_roll;
}

const BlowCase kBlowCases[] = {
    {31, 0, 0, 0, 23, false},
    {31, 0, kTopFraction, 95, 38, false},
    {31, 0, kTopFraction, 96, 76, true},
    {31, 0, 0, 99, 46, true},
    {20, 10, 0, 0, 5, false},
    {20, 10, kTopFraction, 99, 38, true},
    {35, 0, Fraction(1, 2), 0, 8 + 26, false},
    {31, 23, 0, 0, 1, false},
    {31, 100, kTopFraction, 99, 1, true},
    {9999, 0, kTopFraction, 99, 2 * (4999 + 7499), true},
};

class AttackRollTest : public GameTestWithParam<BlowCase> {};

TEST_P(AttackRollTest, DrawsFactorThenCriticalRoll) {
  const BlowCase& c = GetParam();
  Script({c.factor, Fraction(c.crit_roll, 100)});
  const Blow blow = RollAttackDamage(game, platform(), c.attack, c.defense);
  ExpectDraws(2);
  EXPECT_EQ(blow.damage, c.damage);
  EXPECT_EQ(blow.critical, c.critical);
  EXPECT_EQ(game.CritRoll, c.crit_roll);
}

INSTANTIATE_TEST_SUITE_P(Blows, AttackRollTest, ::testing::ValuesIn(kBlowCases));

// Where the heroes' critical notice lands: behind the erased cure field, on
// row CureTarget * 4 + 2, or row 26 with no cure target.
struct CriticalCase {
  int crit_roll;
  float weak_slot;  // 0: nobody below the threshold
  int notice_row;   // 0: no notice
};

// Test names show the case, not its bytes.
void PrintTo(const CriticalCase& c, std::ostream* os) {
  *os << "crit roll " << c.crit_roll << " weak slot " << c.weak_slot;
}

class HeroCriticalTest : public GameTestWithParam<CriticalCase> {};

TEST_P(HeroCriticalTest, NoticeWhereEraseLeftCursor) {
  const CriticalCase& c = GetParam();
  const auto weak = static_cast<std::size_t>(c.weak_slot);
  if (weak != 0) game.HeroHp[weak] = 10;
  MakeOpponent("Enemy", 500, 3, 0, 0);
  const int erase_row = weak != 0 ? static_cast<int>(weak) * 4 + 1 : 25;
  Mark(erase_row, 40, "######");
  Script({Fraction(50, 100), 0, Fraction(c.crit_roll, 100)});

  TakeHeroTurn(game, platform(), screen(), 1);

  ExpectDraws(3);
  EXPECT_EQ(game.CureTarget, weak != 0 ? c.weak_slot : 6);
  EXPECT_EQ(TextAt(grid(), erase_row, 34, 14),
            "      "
            "      "
            "  ");
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    const bool notice_here = row == c.notice_row;
    EXPECT_EQ(TextAt(grid(), row, 1, 11) == "CRITICAL!!!", notice_here) << "row " << row;
  }
  EXPECT_EQ(game.EnemyHp, 500 - (c.crit_roll > 95 ? 46 : 23));
  EXPECT_EQ(Row(grid(), 21), c.crit_roll > 95 ? "Enemy got hurt 46" : "Enemy got hurt 23");
}

INSTANTIATE_TEST_SUITE_P(Criticals, HeroCriticalTest,
                         ::testing::Values(CriticalCase{95, 0, 0}, CriticalCase{96, 0, 26},
                                           CriticalCase{99, 2, 10}, CriticalCase{96, 4, 18},
                                           CriticalCase{95, 3, 0}));

// Thorns: floor(Damage * ThornsPercent / 100), at least 1, shown in the
// attacker's effect column through one pause and then erased.
struct ThornsCase {
  float attack;
  double factor;
  float damage;
  float percent;
  float reflected;
};

// Test names show the case, not its bytes.
void PrintTo(const ThornsCase& c, std::ostream* os) {
  *os << "damage " << c.damage << " at " << c.percent << "%";
}

const ThornsCase kThornsCases[] = {
    {100, Fraction(1, 2), 100, 29, 29},  // 100 * 0.29 in doubles is 28.999...
    {132, Fraction(1, 66), 100, 57, 57},
    {31, 0, 23, 116, 26},  // 23 * 1.16 = 26.68
    {8, 0, 6, 10, 1},      // 0.6 is raised to 1
    {100, Fraction(1, 2), 100, 1024, 1024},
    {31, 0, 23, 25, 5},
};

class ThornsReflectionTest : public GameTestWithParam<ThornsCase> {};

TEST_P(ThornsReflectionTest, CostsTheAttacker) {
  const ThornsCase& c = GetParam();
  game.HeroAttack[2] = c.attack;
  game.HeroHp[2] = 103;
  game.ThornsTurns = 2;
  game.ThornsPercent = c.percent;
  MakeOpponent("Baal", 5000, 2100, 0, 1);
  Script({0, c.factor, 0});
  RecordFrames();

  TakeHeroTurn(game, platform(), screen(), 2);

  ExpectDraws(3);
  EXPECT_EQ(game.Damage, c.damage);
  EXPECT_EQ(game.ThornsDamage, c.reflected);
  EXPECT_EQ(game.HeroHp[2], 103 - c.reflected);
  EXPECT_EQ(game.ThornsTurns, 2);
  ASSERT_EQ(frames.size(), 2U);
  const std::string shown = Amount(c.reflected);
  EXPECT_EQ(TextAt(frames[1], 9, 40, static_cast<int>(shown.size()) + 1), shown + " ");
  EXPECT_EQ(ColorAt(frames[1], 9, 41), 15);
  EXPECT_EQ(EffectText(grid(), 2), "      ");
}

INSTANTIATE_TEST_SUITE_P(Reflections, ThornsReflectionTest, ::testing::ValuesIn(kThornsCases));

TEST_F(HeroTurnTest, WithoutThornsNothingIsReflected) {
  game.ThornsTurns = 0;
  game.ThornsPercent = 500;
  MakeOpponent("Enemy", 500, 3, 0, 0);
  Script({0, 0, 0});
  TakeHeroTurn(game, platform(), screen(), 1);
  ExpectDraws(3);
  EXPECT_EQ(game.HeroHp[1], 132);
  EXPECT_EQ(platform().PauseCount(), 1);
}

TEST_F(HeroTurnTest, OpponentBeatenBySlotTwoEndsTheRoundAtOnce) {
  // 23 from Tavrin, then 15 from Yolva: 38 HP fall below 1 at slot 2.
  MakeOpponent("Enemy", 38, 10, 0, 0);
  game.BattleXp = 38;
  Script({Fraction(99, 100), 0, 0, Fraction(99, 100), 0, 0});
  RecordFrames();

  EXPECT_TRUE(RunRound(game, platform(), screen()));

  ExpectDraws(6);  // slots 3 and 4 and the opponent draw nothing
  EXPECT_EQ(game.EnemyHp, 0);
  EXPECT_EQ(platform().PauseCount(), 3);  // two blows and the post-battle pause
  for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(game.HeroHp[k], game.HeroMaxHp[k]);
  ASSERT_EQ(frames.size(), 3U);
  EXPECT_EQ(TextAt(frames[2], 13, 20, 20), "You WIN!!!!!!!!!!!1!");
  EXPECT_EQ(ColorAt(frames[2], 13, 20), 6);
  EXPECT_EQ(game.HeroXpToNext[1], 62);
}

TEST_F(HeroTurnTest, VisitsAllSlotsSkipsFallen) {
  game.HeroHp[3] = -5;
  MakeOpponent("Enemy", 500, 3, 0, 0);
  // Slot 1 revives slot 3 (one draw); slots 2, 3 and 4 then attack.
  Script({0, Fraction(99, 100), 0, 0, Fraction(99, 100), 0, 0, Fraction(99, 100), 0, 0});
  EXPECT_FALSE(RunHeroPhase(game, platform(), screen()));
  ExpectDraws(10);
  EXPECT_EQ(game.HeroHp[3], 12);
  EXPECT_EQ(game.EnemyHp, 500 - 15 - 26 - 24);
}

}  // namespace
}  // namespace battle::test
