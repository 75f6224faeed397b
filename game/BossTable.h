#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace battle {

// Who the opponent is: the ordinary one, or a row of the boss table (row r is
// Opponent{r}, so the value doubles as the index of its BossMet flag). The
// screen keeps the names; the rules only ever compare these values.
enum class Opponent : std::uint8_t {
  kEnemy = 0,
  kSorceressYolva,
  kAndariel,
  kDuriel,
  kMephisto,
  kDiablo,
  kBaal,
  kSorceressYolva2,
  kPrimeEvils,
};

inline constexpr int kBossCount = 8;

// The boss table's row of a boss, 1 to 8; 0 for the ordinary opponent.
constexpr std::size_t BossRowOf(Opponent opponent) { return static_cast<std::size_t>(opponent); }

enum class MoveKind : std::uint8_t {
  kDrawnHero,        // a spell on TargetSlot
  kEveryLivingHero,  // a spell on each hero still standing, slot by slot
  kPlainAttack,      // the ordinary opponent's blow, with the boss's values
  kThorns,           // sets the Thorns status
};

enum class AmountRule : std::uint8_t {
  kRandom,          // floor(R * spread) + base
  kFixed,           // base, no draw
  kAllButOne,       // the hero's HP - 1, no draw: leaves exactly 1 HP
  kFromBossAttack,  // floor(R * EnemyAttack / 2) + floor(EnemyAttack * 0.4)
};

// One move of a boss's repertoire, chosen when EnemyActionRoll lies in
// roll_from to roll_to (both included). The name is the spell's own, shown as
// cast; the plain attack has none.
struct BossMove {
  int roll_from;
  int roll_to;
  MoveKind kind;
  std::string_view name;
  AmountRule rule = AmountRule::kRandom;
  double spread = 0;
  float base = 0;
};

// One row of the boss table: from which party level on it comes (strictly
// above above_level), its values, and its moves in the order they are tried.
struct BossRow {
  Opponent boss;
  float above_level;
  float max_hp;
  float attack;
  float defense;
  std::span<const BossMove> moves;
};

namespace boss_moves {

using enum MoveKind;
using enum AmountRule;

inline constexpr BossMove kSorceressYolva[] = {
    {15, 60, kDrawnHero, "FIREBALL", kRandom, 100, 100},
    {61, 85, kEveryLivingHero, "FIRE WALL", kRandom, 65, 65},
    {86, 99, kEveryLivingHero, "LIT STORM", kRandom, 150, 25},
    {0, 14, kPlainAttack, ""},
};
inline constexpr BossMove kAndariel[] = {
    {65, 85, kDrawnHero, "POISON DEATH", kFixed, 0, 500},
    {45, 64, kEveryLivingHero, "POISON BOMB", kRandom, 150, 10},
    {86, 99, kEveryLivingHero, "POISON WAVE", kAllButOne},
    {0, 44, kPlainAttack, ""},
};
inline constexpr BossMove kDuriel[] = {
    {86, 99, kEveryLivingHero, "HIT ALL", kFromBossAttack},
    {0, 85, kPlainAttack, ""},
};
inline constexpr BossMove kMephisto[] = {
    {60, 85, kDrawnHero, "COLD SKULL", kRandom, 1000, 500},
    {25, 59, kEveryLivingHero, "LIT CHARGE", kRandom, 500, 200},
    {86, 99, kEveryLivingHero, "POISON GAS", kAllButOne},
    {0, 24, kPlainAttack, ""},
};
inline constexpr BossMove kDiablo[] = {
    {60, 85, kDrawnHero, "COLD TOUCH", kRandom, 1000, 1000},
    {25, 59, kEveryLivingHero, "FIRE RING", kRandom, 800, 500},
    {86, 99, kEveryLivingHero, "LIT BLAZE", kRandom, 1500, 1},
    {0, 24, kPlainAttack, ""},
};
inline constexpr BossMove kBaal[] = {
    {50, 85, kEveryLivingHero, "COLD WAVE", kRandom, 1000, 1500},
    {20, 49, kEveryLivingHero, "MEGA FIRE RING", kRandom, 2500, 500},
    {86, 99, kThorns, "THORNS", kRandom, 1000, 25},
    {0, 19, kPlainAttack, ""},
};
inline constexpr BossMove kSorceressYolva2[] = {
    {15, 60, kDrawnHero, "THERMAL FIREBALL", kRandom, 5000, 3000},
    {61, 85, kEveryLivingHero, "THERMAL FIRE WALL", kRandom, 3000, 2500},
    {86, 99, kEveryLivingHero, "HEAVENS LIT STORM", kRandom, 6000, 250},
    {0, 14, kPlainAttack, ""},
};
inline constexpr BossMove kPrimeEvils[] = {
    {50, 85, kEveryLivingHero, "DOOM SCYTHE", kRandom, 9999, 1},
    {20, 49, kEveryLivingHero, "ARMAGEDDON BLAST", kRandom, 5000, 3000},
    {86, 99, kThorns, "THORNS", kRandom, 3000, 500},
    {0, 19, kPlainAttack, ""},
};

}  // namespace boss_moves

// The boss table, in the order encounter generation tries it: row r (from 1)
// sets BossMet[r] when it is passed over, and is kBossTable[r - 1] here.
inline constexpr std::array<BossRow, kBossCount> kBossTable = {{
    {Opponent::kSorceressYolva, 4, 720, 20, 10, boss_moves::kSorceressYolva},
    {Opponent::kAndariel, 9, 1320, 190, 20, boss_moves::kAndariel},
    {Opponent::kDuriel, 14, 1635, 650, 45, boss_moves::kDuriel},
    {Opponent::kMephisto, 19, 2104, 700, 55, boss_moves::kMephisto},
    {Opponent::kDiablo, 24, 2057, 1025, 110, boss_moves::kDiablo},
    {Opponent::kBaal, 29, 2157, 2100, 250, boss_moves::kBaal},
    {Opponent::kSorceressYolva2, 34, 720, 120, 610, boss_moves::kSorceressYolva2},
    {Opponent::kPrimeEvils, 39, 6318, 3825, 600, boss_moves::kPrimeEvils},
}};

// Every row stands at its own place, and every roll from 0 to 99 picks exactly
// one of its moves: a row without moves, or with a gap or an overlap, does not
// compile.
constexpr bool EveryRollPicksOneMove(const BossRow& row) {
  for (int roll = 0; roll <= 99; ++roll) {
    int picked = 0;
    for (const BossMove& move : row.moves) {
      if (roll >= move.roll_from && roll <= move.roll_to) ++picked;
    }
    if (picked != 1) return false;
  }
  return true;
}
constexpr bool BossTableIsWhole() {
  for (std::size_t row = 1; row <= kBossTable.size(); ++row) {
    if (BossRowOf(kBossTable[row - 1].boss) != row) return false;
    if (!EveryRollPicksOneMove(kBossTable[row - 1])) return false;
  }
  return true;
}
static_assert(BossTableIsWhole(), "every boss row needs its place and moves for every roll");

// The row of a boss; the ordinary opponent has none.
inline const BossRow* FindBossRow(Opponent opponent) {
  const std::size_t row = BossRowOf(opponent);
  return row == 0 ? nullptr : &kBossTable[row - 1];
}

}  // namespace battle
