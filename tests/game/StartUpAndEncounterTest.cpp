#include <array>
#include <string>
#include <vector>

#include "game/BattleCycle.h"
#include "game/StartUp.h"
#include "tests/support/GameTestSupport.h"

namespace battle::test {
namespace {

class BattleStartTest : public GameTest {};

TEST(StartUpTest, SeedsOnceAndFillsRoster) {
  HeadlessPlatform platform(std::make_unique<ScriptedRandom>(std::vector<double>{}));
  GameState game;
  game.EnemyName = Opponent::kBaal;
  game.ThornsTurns = 3;
  StartUp(game, platform);

  EXPECT_EQ(platform.ClockSeedings(), 1);
  EXPECT_EQ(platform.RandomDraws(), 0);
  struct Hero {
    const char* name;
    float max_hp;
    float attack;
  };
  const Hero roster[] = {
      {"Tavrin", 132, 31}, {"Yolva", 103, 20}, {"Gruvash", 129, 35}, {"Ruxo", 125, 32}};
  for (std::size_t slot = 1; slot <= 4; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(game.HeroName[slot], roster[slot - 1].name);
    EXPECT_EQ(game.HeroMaxHp[slot], roster[slot - 1].max_hp);
    EXPECT_EQ(game.HeroHp[slot], roster[slot - 1].max_hp);
    EXPECT_EQ(game.HeroAttack[slot], roster[slot - 1].attack);
    EXPECT_EQ(game.HeroXpToNext[slot], 100);
    EXPECT_EQ(game.HeroLevel[slot], 1);
  }
  for (const std::size_t slot : {0, 5, 6, 7, 10}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(game.HeroName[slot], "");
    EXPECT_EQ(game.HeroMaxHp[slot] + game.HeroHp[slot] + game.HeroAttack[slot] +
                  game.HeroXpToNext[slot] + game.HeroLevel[slot],
              0);
  }
  EXPECT_EQ(game.EnemyName, Opponent::kEnemy);
  EXPECT_EQ(game.ThornsTurns, 0);
  EXPECT_EQ(game.CureTarget, 0);
}

// One battle start: the party's level, the bosses already met, the scripted
// draws and the opponent they must give.
struct Opponent {
  const char* name;
  float max_hp;
  float attack;
  float defense;
  float boss_fight;
};

struct EncounterCase {
  const char* label;
  float level;
  std::array<float, 9> met_before;
  std::vector<double> draws;
  Opponent opponent;
  std::array<float, 9> met_after;
};

// Test names show the case, not its bytes.
void PrintTo(const EncounterCase& c, std::ostream* os) { *os << c.label; }

constexpr std::array<float, 9> kNoneMet{};
constexpr std::array<float, 9> kAllMet{0, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr double kTop = kTopFraction;

// clang-format off
std::vector<EncounterCase> EncounterCases() {
  return {
      // Rolls 0 to 94: an ordinary opponent with the L x 4 bonus, 12L to 20L - 1.
      {"BonusLowest", 1, kNoneMet, {0, 0, 0, 0}, {"Enemy", 12, 3, 0, 0}, kNoneMet},
      {"BonusHighest", 3, kNoneMet, {Fraction(94, 120), kTop, kTop, kTop},
       {"Enemy", 59, 17, 5, 0}, kNoneMet},
      {"BonusMiddle", 7, kNoneMet,
       {Fraction(50, 120), Fraction(13, 56), Fraction(20, 21), Fraction(3, 14)},
       {"Enemy", 56 + 13 + 28, 21 + 20, 3, 0}, kNoneMet},
      {"BonusAt40BelowRoll95", 40, kNoneMet, {Fraction(94, 120), 0, 0, 0},
       {"Enemy", 480, 120, 0, 0}, kNoneMet},
      // Rolls 95 to 119 with no boss qualifying: ordinary, without the bonus.
      {"NoBossYetLowest", 4, kNoneMet, {Fraction(95, 120), 0, 0, 0},
       {"Enemy", 32, 12, 0, 0}, kNoneMet},
      {"NoBossYetHighest", 4, kNoneMet, {kTop, kTop, kTop, kTop},
       {"Enemy", 63, 23, 7, 0}, kNoneMet},
      {"AllQualifyingMet", 12, {0, 1, 1}, {Fraction(95, 120), 0, 0, 0},
       {"Enemy", 96, 36, 0, 0}, {0, 1, 1}},
      {"EveryBossMetAtForty", 40, kAllMet, {Fraction(119, 120), 0, 0, 0},
       {"Enemy", 320, 120, 0, 0}, kAllMet},
      // Bosses: the highest qualifying row, and every qualifying row is met.
      {"FirstBossAtFive", 5, kNoneMet, {Fraction(95, 120)},
       {"Sorceress Yolva", 720, 20, 10, 1}, {0, 1}},
      {"AndarielOverYolva", 12, kNoneMet, {kTop},
       {"Andariel", 1320, 190, 20, 1}, {0, 1, 1}},
      {"MetBossSkipped", 12, {0, 0, 1}, {Fraction(95, 120)},
       {"Sorceress Yolva", 720, 20, 10, 1}, {0, 1, 1}},
      {"AllQualifyPrimeEvils", 40, kNoneMet, {Fraction(100, 120)},
       {"Prime Evils", 6318, 3825, 600, 1}, kAllMet},
  };
}
// clang-format on

class EncounterTest : public GameTestWithParam<EncounterCase> {};

TEST_P(EncounterTest, Opponent) {
  const EncounterCase& c = GetParam();
  Script(c.draws);
  for (std::size_t k = 1; k <= 5; ++k) game.HeroLevel[k] = c.level;
  game.BossMet = c.met_before;
  game.BossFight = 1;
  game.HeroAttacks = 1;
  Mark(3, 3, "left from the last battle");

  StartBattle(game, platform(), screen());

  ExpectDraws(static_cast<std::int64_t>(c.draws.size()));
  EXPECT_EQ(OpponentName(game), c.opponent.name);
  EXPECT_EQ(game.EnemyMaxHp, c.opponent.max_hp);
  EXPECT_EQ(game.EnemyHp, c.opponent.max_hp);
  EXPECT_EQ(game.EnemyAttack, c.opponent.attack);
  EXPECT_EQ(game.EnemyDefense, c.opponent.defense);
  EXPECT_EQ(game.BossFight, c.opponent.boss_fight);
  EXPECT_EQ(game.BattleXp, c.opponent.max_hp);
  EXPECT_EQ(game.HeroAttacks, 0);
  EXPECT_EQ(game.BossMet, c.met_after);
  EXPECT_EQ(Row(grid(), 3), "");
}

INSTANTIATE_TEST_SUITE_P(Encounters, EncounterTest, ::testing::ValuesIn(EncounterCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BattleStartTest, EachBossComesOnce) {
  for (std::size_t k = 1; k <= 5; ++k) game.HeroLevel[k] = 40;
  // Prime Evils first (every flag set by it), then only ordinary opponents.
  Script({Fraction(95, 120), Fraction(95, 120), 0, 0, 0});
  StartBattle(game, platform(), screen());
  EXPECT_EQ(OpponentName(game), "Prime Evils");
  StartBattle(game, platform(), screen());
  EXPECT_EQ(OpponentName(game), "Enemy");
  EXPECT_EQ(game.BossFight, 0);
  ExpectDraws(5);
}

// Round start: maximum HP and attack above 9999 are capped, a hero capped on
// HP is healed in full, and HP above the maximum is clamped.
TEST_F(BattleStartTest, RoundStartCapsAndClamps) {
  game.HeroMaxHp[1] = 10000;
  game.HeroHp[1] = 50;
  game.HeroMaxHp[2] = 9999;
  game.HeroHp[2] = 500;
  game.HeroAttack[2] = 9999;
  game.HeroAttack[3] = 10000;
  game.HeroHp[4] = 200;
  MakeOpponent("Enemy", 1, 3, 0, 0);
  game.BattleXp = 0;
  // Hero 2 is below the threshold, so hero 1 needs a roll of 50 to attack; its
  // blow beats the opponent.
  Script({Fraction(50, 100), 0, 0});
  RecordFrames();

  EXPECT_TRUE(RunRound(game, platform(), screen()));

  ExpectDraws(3);
  EXPECT_EQ(game.HeroMaxHp[1], 9999);
  EXPECT_EQ(game.HeroHp[1], 9999);
  EXPECT_EQ(game.HeroMaxHp[2], 9999);
  EXPECT_EQ(game.HeroHp[2], 500);
  EXPECT_EQ(game.HeroAttack[2], 9999);
  EXPECT_EQ(game.HeroAttack[3], 9999);
  EXPECT_EQ(game.HeroHp[4], 125);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(TextAt(frames[0], 5, 52, 12), " 9999 / 9999");
  EXPECT_EQ(TextAt(frames[0], 17, 52, 11), " 125 / 125 ");
}

}  // namespace
}  // namespace battle::test
