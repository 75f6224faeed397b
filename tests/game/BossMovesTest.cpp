/*
 * Checks which move a boss makes for a given action roll and what it does to HP, Thorns, the
 * screen, the pauses and the number of random draws. A table of moves expands into cases at each
 * end of a roll range, with draws at zero or at the top, and each case runs RunBossMove on a full
 * party. Separate tests cover what a full party hides: heroes already down, the order of strikes,
 * and the way from RunOpponentTurn into a move. Script and RecordFrames come before the call under
 * test, because they supply its draws and capture its screens.
 */
#include <string>
#include <vector>

#include "game/BossMoves.h"
#include "game/OpponentTurn.h"
#include "tests/support/GameTestSupport.h"

namespace battle::test {
namespace {

class BossMoveTest : public GameTest {};

// Decides who is expected to lose HP: kDrawnHero and kPlainAttack strike the hero in TargetSlot,
// kEveryLivingHero strikes each slot with HP above 0, and kThorns strikes nobody and sets the
// Thorns fields instead.
enum class Kind { kDrawnHero, kEveryLivingHero, kPlainAttack, kThorns };

// One move of a boss: the action rolls that choose it, the draws it makes per
// hero struck (0 or 1; the plain attack always makes two), and its amount with
// every draw at 0 and at the top fraction. The plain attack's top case is a
// critical blow.
struct MoveSpec {
  const char* boss;
  // Both ends belong to the move: FIREBALL answers to 15 and to 60, while 14 is still the plain
  // attack.
  int roll_from;
  int roll_to;
  const char* name;  // "" for the plain attack
  Kind kind;
  int draws_per_hit;
  // HP lost, except for THORNS, where these two are the new ThornsPercent. A move that draws
  // nothing has the same number in both.
  float lowest;
  float highest;
};

// The rows of one boss cover rolls 0 to 99 without gap or overlap, so moving a threshold means
// changing two neighbouring rows. The two amounts pin down both base and spread: FIREBALL's 100
// and 199 fit floor(R * 100) + 100.
const MoveSpec kMoves[] = {
    {"Sorceress Yolva", 0, 14, "", Kind::kPlainAttack, 2, 5, 38},
    {"Sorceress Yolva", 15, 60, "FIREBALL", Kind::kDrawnHero, 1, 100, 199},
    {"Sorceress Yolva", 61, 85, "FIRE WALL", Kind::kEveryLivingHero, 1, 65, 129},
    {"Sorceress Yolva", 86, 99, "LIT STORM", Kind::kEveryLivingHero, 1, 25, 174},
    {"Andariel", 0, 44, "", Kind::kPlainAttack, 2, 122, 452},
    {"Andariel", 45, 64, "POISON BOMB", Kind::kEveryLivingHero, 1, 10, 159},
    {"Andariel", 65, 85, "POISON DEATH", Kind::kDrawnHero, 0, 500, 500},
    {"Andariel", 86, 99, "POISON WAVE", Kind::kEveryLivingHero, 0, 9999, 9999},
    {"Duriel", 0, 85, "", Kind::kPlainAttack, 2, 442, 1577},
    {"Duriel", 86, 99, "HIT ALL", Kind::kEveryLivingHero, 1, 260, 584},
    {"Mephisto", 0, 24, "", Kind::kPlainAttack, 2, 470, 1693},
    {"Mephisto", 25, 59, "LIT CHARGE", Kind::kEveryLivingHero, 1, 200, 699},
    {"Mephisto", 60, 85, "COLD SKULL", Kind::kDrawnHero, 1, 500, 1499},
    {"Mephisto", 86, 99, "POISON GAS", Kind::kEveryLivingHero, 0, 9999, 9999},
    {"Diablo", 0, 24, "", Kind::kPlainAttack, 2, 658, 2450},
    {"Diablo", 25, 59, "FIRE RING", Kind::kEveryLivingHero, 1, 500, 1299},
    {"Diablo", 60, 85, "COLD TOUCH", Kind::kDrawnHero, 1, 1000, 1999},
    {"Diablo", 86, 99, "LIT BLAZE", Kind::kEveryLivingHero, 1, 1, 1500},
    {"Baal", 0, 19, "", Kind::kPlainAttack, 2, 1325, 4998},
    {"Baal", 20, 49, "MEGA FIRE RING", Kind::kEveryLivingHero, 1, 500, 2999},
    {"Baal", 50, 85, "COLD WAVE", Kind::kEveryLivingHero, 1, 1500, 2499},
    {"Baal", 86, 99, "THORNS", Kind::kThorns, 1, 25, 1024},
    // Her attack of 120 never gets past her own defence of 610.
    {"Sorceress Yolva 2", 0, 14, "", Kind::kPlainAttack, 2, 1, 1},
    {"Sorceress Yolva 2", 15, 60, "THERMAL FIREBALL", Kind::kDrawnHero, 1, 3000, 7999},
    {"Sorceress Yolva 2", 61, 85, "THERMAL FIRE WALL", Kind::kEveryLivingHero, 1, 2500, 5499},
    {"Sorceress Yolva 2", 86, 99, "HEAVENS LIT STORM", Kind::kEveryLivingHero, 1, 250, 6249},
    {"Prime Evils", 0, 19, "", Kind::kPlainAttack, 2, 2268, 8960},
    {"Prime Evils", 20, 49, "ARMAGEDDON BLAST", Kind::kEveryLivingHero, 1, 3000, 7999},
    {"Prime Evils", 50, 85, "DOOM SCYTHE", Kind::kEveryLivingHero, 1, 1, 9999},
    {"Prime Evils", 86, 99, "THORNS", Kind::kThorns, 1, 500, 3499},
};

struct BoundaryCase {
  MoveSpec move;
  int roll;
  bool top_draws;
};

// Test names show the case, not its bytes.
void PrintTo(const BoundaryCase& c, std::ostream* os) {
  *os << c.move.boss << " roll " << c.roll << (c.top_draws ? " top draws" : " zero draws");
}

// Gives four cases per row. FIREBALL yields roll 15 and roll 60, each with zero and with top
// draws; rolls inside a range are not run.
std::vector<BoundaryCase> BoundaryCases() {
  std::vector<BoundaryCase> cases;
  for (const MoveSpec& move : kMoves) {
    for (const int roll : {move.roll_from, move.roll_to}) {
      for (const bool top : {false, true}) cases.push_back({move, roll, top});
    }
  }
  return cases;
}

// GoogleTest wants names of letters, digits and underscores, unique within the suite. Roll 86 with
// top draws becomes Yolva2_Roll86_Top, and keeping the 2 separates it from the first Yolva's case.
std::string CaseName(const ::testing::TestParamInfo<BoundaryCase>& info) {
  // "Sorceress Yolva 2" is Yolva2: the name without its title or blanks.
  std::string name;
  const std::string boss = info.param.move.boss;
  // rfind from position 0 can match only at the start, and 10 is the length of the title with its
  // blank.
  const std::string shown = boss.rfind("Sorceress ", 0) == 0 ? boss.substr(10) : boss;
  for (const char character : shown) {
    if (character != ' ') name += character;
  }
  name += "_Roll" + std::to_string(info.param.roll) + (info.param.top_draws ? "_Top" : "_Zero");
  return name;
}

class BossRollTest : public GameTestWithParam<BoundaryCase> {};

TEST_P(BossRollTest, PicksMove) {
  const BoundaryCase& c = GetParam();
  const MoveSpec& move = c.move;
  MakeBoss(move.boss);
  // With 10000 HP even an amount of 9999 leaves a hero standing. It also lets POISON WAVE have a
  // fixed amount in the table, since that move takes all but 1 HP.
  for (std::size_t k = 1; k <= 4; ++k) {
    game.HeroMaxHp[k] = 10000;
    game.HeroHp[k] = 10000;
  }
  game.EnemyActionRoll = static_cast<float>(c.roll);
  game.TargetSlot = 3;
  // No THORNS row expects 2 turns or 40 percent, so fields left alone can be told from fields that
  // were set.
  game.ThornsTurns = 2;
  game.ThornsPercent = 40;
  // THORNS counts as one hit here: it strikes no hero but still makes one draw and one pause.
  const int hits = move.kind == Kind::kEveryLivingHero ? 4 : 1;
  const int draws = move.draws_per_hit * hits;
  Script(std::vector<double>(static_cast<std::size_t>(draws), c.top_draws ? kTopFraction : 0.0));

  RunBossMove(game, platform(), screen());

  ExpectDraws(draws);
  const float amount = c.top_draws ? move.highest : move.lowest;
  // The plain attack's second draw is its critical roll. The top fraction turns it into 99, above
  // the limit of 95; a zero draw gives 0.
  const bool critical = move.kind == Kind::kPlainAttack && c.top_draws;
  EXPECT_EQ(Row(grid(), 22), critical ? "CRITICAL!!!" : move.name);
  EXPECT_EQ(platform().PauseCount(), hits);
  const bool thorns = move.kind == Kind::kThorns;
  EXPECT_EQ(game.ThornsTurns, thorns ? 5 : 2);
  EXPECT_EQ(game.ThornsPercent, thorns ? amount : 40);
  for (int slot = 1; slot <= 4; ++slot) {
    SCOPED_TRACE(slot);
    const bool struck = !thorns && (hits == 4 || slot == 3);
    EXPECT_EQ(game.HeroHp[static_cast<std::size_t>(slot)], 10000 - (struck ? amount : 0));
    const std::string expected = struck ? Amount(amount) : "      ";
    EXPECT_EQ(TextAt(grid(), slot * 4 + 1, 40, static_cast<int>(expected.size())), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossRollTest, ::testing::ValuesIn(BoundaryCases()), CaseName);

TEST_F(BossMoveTest, OrdinaryEnemyHasNoRepertoire) {
  MakeOpponent("Enemy", 100, 4, 0, 0);
  // Bosses in the table use special moves at most of these rolls, so the opponent alone keeps the
  // call from drawing, pausing or writing.
  for (const int roll : {0, 15, 50, 86, 99}) {
    game.EnemyActionRoll = static_cast<float>(roll);
    RunBossMove(game, platform(), screen());
  }
  ExpectDraws(0);
  EXPECT_EQ(platform().PauseCount(), 0);
  for (int row = 1; row <= TextGrid::kRows; ++row) EXPECT_EQ(Row(grid(), row), "");
}

// The wave takes HP - 1, so 57 shows 56 and 1 shows 0. A hero at 1 HP still gets a number and a
// pause, while one at 0 or below is passed over and keeps even a negative value.
TEST_F(BossMoveTest, PoisonWaveLeavesEveryLivingHeroAtOne) {
  MakeBoss("Andariel");
  game.EnemyActionRoll = 90;
  game.HeroHp[1] = 1;
  game.HeroHp[2] = 0;
  game.HeroHp[3] = -3;
  game.HeroHp[4] = 57;
  RecordFrames();

  RunBossMove(game, platform(), screen());

  ExpectDraws(0);
  EXPECT_EQ(game.HeroHp[1], 1);
  EXPECT_EQ(game.HeroHp[2], 0);
  EXPECT_EQ(game.HeroHp[3], -3);
  EXPECT_EQ(game.HeroHp[4], 1);
  ASSERT_EQ(frames.size(), 2U);  // one pause per hero struck
  EXPECT_EQ(EffectText(frames[0], 1), " 0    ");
  EXPECT_EQ(EffectText(frames[1], 4), " 56   ");
  EXPECT_EQ(EffectText(grid(), 2), "      ");
  EXPECT_EQ(EffectText(grid(), 3), "      ");
}

TEST_F(BossMoveTest, FireWallDrawsOncePerLivingHeroInSlotOrder) {
  MakeBoss("Sorceress Yolva");
  game.EnemyActionRoll = 70;
  game.HeroHp[1] = 0;
  game.HeroHp[3] = -20;
  // The damage is floor(R * 65) + 65, hence 75 and 129. Slots 1 and 3 are down and use up no draw,
  // so the second value belongs to slot 4.
  Script({Fraction(10, 65), Fraction(64, 65)});
  RecordFrames();

  RunBossMove(game, platform(), screen());

  ExpectDraws(2);
  EXPECT_EQ(game.HeroHp[2], 103 - 75);
  EXPECT_EQ(game.HeroHp[4], 125 - 129);
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_EQ(EffectText(frames[0], 2), " 75   ");
  // Slot 4 is still blank because each hero's number is shown and paused on before the next hero's
  // appears.
  EXPECT_EQ(EffectText(frames[0], 4), "      ");
  EXPECT_EQ(EffectText(frames[1], 4), " 129  ");
  EXPECT_EQ(EffectText(grid(), 1), "      ");
  EXPECT_EQ(EffectText(grid(), 3), "      ");
  EXPECT_EQ(Row(grid(), 22), "FIRE WALL");
}

TEST_F(BossMoveTest, BossTurnDrawsTargetAndRollThenItsMove) {
  MakeBoss("Sorceress Yolva");
  game.HeroHp[1] = 0;
  // Target draws: slot 1 is down, then slot 2; roll 15 is FIREBALL; its
  // damage floor(R * 100) + 100 is 150. No plain attack follows.
  Script({Fraction(0, 5), Fraction(1, 5), Fraction(15, 100), Fraction(50, 100)});

  RunOpponentTurn(game, platform(), screen());

  ExpectDraws(4);
  EXPECT_EQ(game.TargetSlot, 2);
  EXPECT_EQ(game.HeroHp[2], 103 - 150);
  EXPECT_EQ(EffectText(grid(), 2), " 150  ");
  EXPECT_EQ(Row(grid(), 22), "FIREBALL");
  EXPECT_EQ(platform().PauseCount(), 1);
}

}  // namespace
}  // namespace battle::test
