/*
 * Runs whole opponent turns with scripted draws and checks their fixed order: target slot, redrawn
 * until a living hero comes up, then the action roll, then the draws of the move itself. Each
 * script holds exactly the draws the turn should take, so the draw count also shows that no step
 * was added or skipped. Thorns is followed through its countdown, its renewal by a boss and its
 * survival into the next battle. The last suite covers a party that is already down, where the
 * turn draws nothing and the next round is lost.
 */
#include <array>
#include <string>
#include <vector>

#include "game/BattleCycle.h"
#include "game/HeroTurn.h"
#include "game/OpponentTurn.h"
#include "game/Outcome.h"
#include "tests/support/GameTestSupport.h"

namespace battle::test {
namespace {

class OpponentTurnTest : public GameTest {};

// Gives the draw that names a slot from 1 to 5: slot 1 is 0/5 and slot 5 is 4/5, matching floor(R
// * 5) + 1.
double SlotDraw(int slot) { return Fraction(slot - 1, 5); }

// The target draw names slots 1 to 5 and draws again until it names a hero
// with HP above 0.
struct TargetCase {
  const char* label;
  std::array<float, 5> hp;  // slots 1 to 4; index 0 unused
  // In draw order, and never empty. The last entry must be a living hero and the earlier ones must
  // not be, or the turn would stop drawing early and the count would fail.
  std::vector<int> drawn_slots;
};

// Test names show the case, not its bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.label; }

const TargetCase kTargetCases[] = {
    {"FirstDrawStands", {0, 132, 103, 129, 125}, {2}},
    {"SlotFiveIsDrawnAgain", {0, 132, 103, 129, 125}, {5, 5, 4}},
    {"RedrawFallenAndEmpty", {0, 132, 0, 129, 0}, {2, 5, 4, 2, 3}},
    {"NegativeHpIsFallen", {0, -4, 103, 0, 0}, {1, 4, 5, 1, 2}},
    {"LastSlotStanding", {0, 0, 0, 0, 7}, {1, 2, 3, 5, 4}},
};

class TargetDrawTest : public GameTestWithParam<TargetCase> {};

TEST_P(TargetDrawTest, StrikesLiving) {
  const TargetCase& c = GetParam();
  for (std::size_t k = 1; k <= 4; ++k) game.HeroHp[k] = c.hp[k];
  MakeOpponent("Enemy", 100, 4, 0, 0);
  std::vector<double> draws;
  for (const int slot : c.drawn_slots) draws.push_back(SlotDraw(slot));
  // With both blow draws at 0, an attack of 4 against no defence gives floor(4 * 0.75) = 3,
  // without a critical.
  draws.insert(draws.end(), {Fraction(73, 100), 0, 0});  // action roll, blow
  Script(draws);

  RunOpponentTurn(game, platform(), screen());

  ExpectDraws(static_cast<std::int64_t>(draws.size()));
  const int struck = c.drawn_slots.back();
  EXPECT_EQ(game.TargetSlot, struck);
  EXPECT_EQ(game.EnemyActionRoll, 73);  // drawn for an ordinary opponent too
  EXPECT_EQ(game.Damage, 3);
  // Goes on to slot 5, which can be drawn but holds no hero: its HP must stay 0 and its effect
  // field blank.
  for (std::size_t k = 1; k <= 5; ++k) {
    const bool hit = static_cast<int>(k) == struck;
    EXPECT_EQ(game.HeroHp[k], (k <= 4 ? c.hp[k] : 0) - (hit ? 3 : 0)) << "slot " << k;
    EXPECT_EQ(EffectText(grid(), static_cast<int>(k)), hit ? " 3    " : "      ") << "slot " << k;
  }
  EXPECT_EQ(platform().PauseCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Draws, TargetDrawTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The plain attack: the hero attack's rule with the opponent's values;
// "CRITICAL!!!" at (22, 1); HP not clamped.
struct PlainAttackCase {
  float attack;
  float defense;
  double factor;
  int crit_roll;
  float damage;
};

// Test names show the case, not its bytes.
void PrintTo(const PlainAttackCase& c, std::ostream* os) {
  *os << "attack " << c.attack << " defence " << c.defense << " crit roll " << c.crit_roll;
}

// Example with attack 20 and defence 10: the base is 15, and the top factor adds 9. A critical
// roll of 95 gives 24 - 10 = 14, while 99 doubles first and gives 48 - 10 = 38.
class PlainAttackTest : public GameTestWithParam<PlainAttackCase> {};

TEST_P(PlainAttackTest, DamageInStruckColumn) {
  const PlainAttackCase& c = GetParam();
  // Above 0, so that the target draw accepts slot 3, yet low enough that a blow of 5 leaves -2 and
  // shows that HP is not held at 0.
  game.HeroHp[3] = 3;
  MakeOpponent("Enemy", 100, c.attack, c.defense, 0);
  // Old text in the message row must be gone after the turn, even when no critical notice replaces
  // it.
  Mark(22, 1, "old message");
  Script({SlotDraw(3), 0, c.factor, Fraction(c.crit_roll, 100)});

  RunOpponentTurn(game, platform(), screen());

  ExpectDraws(4);
  EXPECT_EQ(game.Damage, c.damage);
  EXPECT_EQ(game.HeroHp[3], 3 - c.damage);
  EXPECT_EQ(Row(grid(), 22), c.crit_roll > 95 ? "CRITICAL!!!" : "");
  const std::string shown = Amount(c.damage);
  // Row 13 is slot 3's, from slot * 4 + 1. The blank after the number shows that nothing else
  // follows it.
  EXPECT_EQ(TextAt(grid(), 13, 40, static_cast<int>(shown.size()) + 1), shown + " ");
}

INSTANTIATE_TEST_SUITE_P(Plain, PlainAttackTest,
                         ::testing::Values(PlainAttackCase{20, 10, 0, 0, 5},
                                           PlainAttackCase{20, 10, kTopFraction, 95, 14},
                                           PlainAttackCase{20, 10, 0, 96, 20},
                                           PlainAttackCase{20, 10, kTopFraction, 99, 38},
                                           PlainAttackCase{9, 30, kTopFraction, 99, 1},
                                           PlainAttackCase{10, 0, 0, 0, 7}));

// Every opponent turn counts Thorns down, never below 0; a boss's THORNS then
// sets it to 5 again.
struct CountdownCase {
  const char* opponent;
  float turns_before;
  int action_roll;
  // Draws after target and action roll: two for a plain attack, one for THORNS, none for
  // Mephisto's move at roll 90.
  std::vector<double> move_draws;
  float turns_after;
};

// Test names show the case, not its bytes.
void PrintTo(const CountdownCase& c, std::ostream* os) {
  *os << c.opponent << " with " << c.turns_before << " turns, roll " << c.action_roll;
}

class ThornsCountdownTest : public GameTestWithParam<CountdownCase> {};

// Baal's case fixes the order of the steps: 3 turns drop to 2 and THORNS then sets 5. If the
// countdown came after the move, the result would be 4.
TEST_P(ThornsCountdownTest, CountsDownOncePerTurn) {
  const CountdownCase& c = GetParam();
  // Compared as std::string because == on two const char pointers would compare addresses, not
  // text.
  if (std::string(c.opponent) == "Enemy") {
    MakeOpponent("Enemy", 100, 4, 0, 0);
  } else {
    MakeBoss(c.opponent);
  }
  game.ThornsTurns = c.turns_before;
  game.ThornsPercent = 40;
  std::vector<double> draws = {SlotDraw(1), Fraction(c.action_roll, 100)};
  draws.insert(draws.end(), c.move_draws.begin(), c.move_draws.end());
  Script(draws);

  RunOpponentTurn(game, platform(), screen());

  ExpectDraws(static_cast<std::int64_t>(draws.size()));
  EXPECT_EQ(game.ThornsTurns, c.turns_after);
}

INSTANTIATE_TEST_SUITE_P(Countdowns, ThornsCountdownTest,
                         ::testing::Values(CountdownCase{"Enemy", 3, 99, {0, 0}, 2},
                                           CountdownCase{"Enemy", 1, 0, {0, 0}, 0},
                                           CountdownCase{"Enemy", 0, 50, {0, 0}, 0},
                                           CountdownCase{"Duriel", 5, 0, {0, 0}, 4},
                                           CountdownCase{"Mephisto", 0, 90, {}, 0},
                                           CountdownCase{"Baal", 3, 86, {Fraction(4, 1000)}, 5},
                                           CountdownCase{"Prime Evils", 0, 99, {0}, 5}));

TEST_F(OpponentTurnTest, BaalsThornsLastsIntoNextBattle) {
  MakeBoss("Baal");
  game.ThornsTurns = 2;
  game.ThornsPercent = 900;
  // Target, action roll 86 (THORNS), percent floor(R * 1000) + 25 = 29.
  Script({SlotDraw(2), Fraction(86, 100), Fraction(4, 1000)});
  RunOpponentTurn(game, platform(), screen());
  ExpectDraws(3);
  EXPECT_EQ(game.ThornsTurns, 5);
  EXPECT_EQ(game.ThornsPercent, 29);
  EXPECT_EQ(Row(grid(), 22), "THORNS");
  EXPECT_EQ(platform().PauseCount(), 1);
  // A target was drawn before the move, but THORNS strikes nobody, so the party stays at full HP.
  for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(game.HeroHp[k], game.HeroMaxHp[k]);

  // Baal falls; the level-up and the next battle leave Thorns alone.
  game.BattleXp = 2157;
  // The XP won exceeds what hero 1 still needs, so the party also levels up here. That refills
  // hero 1 to 148, the HP the reflected blow is later taken from.
  FinishBattle(game, platform(), screen());
  Script({0, 0, 0, 0});
  StartBattle(game, platform(), screen());
  EXPECT_EQ(OpponentName(game), "Enemy");
  EXPECT_EQ(game.HeroLevel[1], 2);
  EXPECT_EQ(game.ThornsTurns, 5);
  EXPECT_EQ(game.ThornsPercent, 29);

  // Against the new opponent a blow of 100 costs its hero 29.
  game.HeroAttack[1] = 100;
  // Enough HP for the opponent to outlast the blow of 100. The factor of 1/2 adds 25 to the base
  // of 75, and 29 percent of that total comes back to the hero.
  game.EnemyHp = 1000;
  Script({Fraction(99, 100), Fraction(1, 2), 0});
  TakeHeroTurn(game, platform(), screen(), 1);
  EXPECT_EQ(game.Damage, 100);
  EXPECT_EQ(game.HeroHp[1], 148 - 29);

  // The ordinary opponent counts it down as well.
  Script({SlotDraw(4), 0, 0, 0});
  RunOpponentTurn(game, platform(), screen());
  EXPECT_EQ(game.ThornsTurns, 4);
  EXPECT_EQ(game.ThornsPercent, 29);
}

// Thorns can fell the last heroes in their own phase: the opponent then finds
// nobody to strike, draws nothing and only lets Thorns run down.
class NoLivingHeroTest : public GameTestWithParam<const char*> {};

// A redraw that waits for a living hero could not end with this party, so the turn has to find out
// that nobody stands before it draws.
TEST_P(NoLivingHeroTest, StrikesNobodyRoundLost) {
  const std::string opponent = GetParam();
  if (opponent == "Enemy") {
    MakeOpponent("Enemy", 100, 4, 0, 0);
  } else {
    MakeBoss(opponent);
    game.EnemyActionRoll = 90;  // would be THORNS, a draw, if a move ran
  }
  const std::array<float, 5> hp = {0, 0, -12, 0, -1};
  for (std::size_t k = 1; k <= 4; ++k) game.HeroHp[k] = hp[k];
  game.ThornsTurns = 3;
  game.ThornsPercent = 77;
  game.EnemyHp = 64;
  // The marks are longer than either opponent's name, so any left over would show. The turn must
  // still redraw the name and HP and clear the message rows, although it strikes nobody.
  Mark(7, 1, std::string(69, '#'));
  Mark(20, 1, "Enemy got hurt 9");
  Mark(22, 1, "CRITICAL!!!");

  RunOpponentTurn(game, platform(), screen());

  EXPECT_EQ(platform().RandomDraws(), 0);
  EXPECT_EQ(platform().PauseCount(), 0);
  EXPECT_EQ(game.ThornsTurns, 2);
  EXPECT_EQ(game.ThornsPercent, 77);
  for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(game.HeroHp[k], hp[k]) << "slot " << k;
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(EffectText(grid(), slot), "      ");
  EXPECT_EQ(Row(grid(), 7), "    " + opponent);
  // The maximum is read from the game because the two opponents are set up differently; 64 is the
  // current HP set above.
  const std::string hp_field = Amount(64) + "/" + Amount(game.EnemyMaxHp);
  EXPECT_EQ(TextAt(grid(), 9, 5, static_cast<int>(hp_field.size())), hp_field);
  for (int row = 20; row <= 23; ++row) EXPECT_EQ(Row(grid(), row), "") << "row " << row;

  game.BattleXp = 10;
  RecordFrames();
  // With nobody able to act, the round draws nothing and returns true, meaning the battle is over.
  // The lost battle's XP still counts, taking hero 1 from 100 to go down to 90.
  EXPECT_TRUE(RunRound(game, platform(), screen()));
  EXPECT_EQ(platform().RandomDraws(), 0);
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(TextAt(frames[0], 13, 20, 19), "You died, you lose!");
  EXPECT_EQ(game.HeroXpToNext[1], 90);
}

INSTANTIATE_TEST_SUITE_P(Opponents, NoLivingHeroTest, ::testing::Values("Enemy", "Baal"));

}  // namespace
}  // namespace battle::test
