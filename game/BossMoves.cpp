#include "game/BossMoves.h"

#include <span>
#include <string_view>

#include "game/OpponentTurn.h"
#include "game/WholeNumbers.h"
#include "screen/BattleScreen.h"

namespace battle {

namespace {

enum class MoveKind {
  kDrawnHero,        // a spell on TargetSlot
  kEveryLivingHero,  // a spell on each hero still standing, slot by slot
  kPlainAttack,      // the ordinary opponent's blow, with the boss's values
  kThorns,           // sets the Thorns status
};

enum class AmountRule {
  kRandom,          // floor(R * spread) + base
  kFixed,           // base, no draw
  kAllButOne,       // the hero's HP - 1, no draw: leaves exactly 1 HP
  kFromBossAttack,  // floor(R * EnemyAttack / 2) + floor(EnemyAttack * 0.4)
};

struct BossMove {
  int roll_from;  // EnemyActionRoll range, both ends included
  int roll_to;
  MoveKind kind;
  std::string_view name;
  AmountRule rule = AmountRule::kRandom;
  double spread = 0;
  float base = 0;
};

struct Repertoire {
  std::string_view boss;
  std::span<const BossMove> moves;
};

using enum MoveKind;
using enum AmountRule;

constexpr BossMove kSorceressYolva[] = {
    {15, 60, kDrawnHero, "FIREBALL", kRandom, 100, 100},
    {61, 85, kEveryLivingHero, "FIRE WALL", kRandom, 65, 65},
    {86, 99, kEveryLivingHero, "LIT STORM", kRandom, 150, 25},
    {0, 14, kPlainAttack, ""},
};
constexpr BossMove kAndariel[] = {
    {65, 85, kDrawnHero, "POISON DEATH", kFixed, 0, 500},
    {45, 64, kEveryLivingHero, "POISON BOMB", kRandom, 150, 10},
    {86, 99, kEveryLivingHero, "POISON WAVE", kAllButOne},
    {0, 44, kPlainAttack, ""},
};
constexpr BossMove kDuriel[] = {
    {86, 99, kEveryLivingHero, "HIT ALL", kFromBossAttack},
    {0, 85, kPlainAttack, ""},
};
constexpr BossMove kMephisto[] = {
    {60, 85, kDrawnHero, "COLD SKULL", kRandom, 1000, 500},
    {25, 59, kEveryLivingHero, "LIT CHARGE", kRandom, 500, 200},
    {86, 99, kEveryLivingHero, "POISON GAS", kAllButOne},
    {0, 24, kPlainAttack, ""},
};
constexpr BossMove kDiablo[] = {
    {60, 85, kDrawnHero, "COLD TOUCH", kRandom, 1000, 1000},
    {25, 59, kEveryLivingHero, "FIRE RING", kRandom, 800, 500},
    {86, 99, kEveryLivingHero, "LIT BLAZE", kRandom, 1500, 1},
    {0, 24, kPlainAttack, ""},
};
constexpr BossMove kBaal[] = {
    {50, 85, kEveryLivingHero, "COLD WAVE", kRandom, 1000, 1500},
    {20, 49, kEveryLivingHero, "MEGA FIRE RING", kRandom, 2500, 500},
    {86, 99, kThorns, "THORNS", kRandom, 1000, 25},
    {0, 19, kPlainAttack, ""},
};
constexpr BossMove kSorceressYolva2[] = {
    {15, 60, kDrawnHero, "THERMAL FIREBALL", kRandom, 5000, 3000},
    {61, 85, kEveryLivingHero, "THERMAL FIRE WALL", kRandom, 3000, 2500},
    {86, 99, kEveryLivingHero, "HEAVENS LIT STORM", kRandom, 6000, 250},
    {0, 14, kPlainAttack, ""},
};
constexpr BossMove kPrimeEvils[] = {
    {50, 85, kEveryLivingHero, "DOOM SCYTHE", kRandom, 9999, 1},
    {20, 49, kEveryLivingHero, "ARMAGEDDON BLAST", kRandom, 5000, 3000},
    {86, 99, kThorns, "THORNS", kRandom, 3000, 500},
    {0, 19, kPlainAttack, ""},
};

// Keyed by the exact name: "Sorceress Yolva 2" is a boss of her own, and the
// ordinary "Enemy" has no repertoire.
constexpr Repertoire kRepertoires[] = {
    {"Sorceress Yolva", kSorceressYolva},
    {"Andariel", kAndariel},
    {"Duriel", kDuriel},
    {"Mephisto", kMephisto},
    {"Diablo", kDiablo},
    {"Baal", kBaal},
    {"Sorceress Yolva 2", kSorceressYolva2},
    {"Prime Evils", kPrimeEvils},
};

constexpr int kThornsTurnsWhenCast = 5;

const BossMove* FindMove(const GameState& game) {
  const int roll = static_cast<int>(game.EnemyActionRoll);
  for (const Repertoire& repertoire : kRepertoires) {
    if (repertoire.boss != game.EnemyName) continue;
    for (const BossMove& move : repertoire.moves) {
      if (roll >= move.roll_from && roll <= move.roll_to) return &move;
    }
  }
  return nullptr;
}

float MoveAmount(GameState& game, Platform& platform, const BossMove& move, std::size_t slot) {
  switch (move.rule) {
    case kFixed:
      return move.base;
    case kAllButOne:
      return game.HeroHp[slot] - 1;
    case kFromBossAttack: {
      const double fraction = platform.RandomFraction();
      return FloorOfFraction(fraction, game.EnemyAttack / 2.0) +
             static_cast<float>(FloorDivide(2 * Whole(game.EnemyAttack), 5));
    }
    case kRandom:
      break;
  }
  return FloorOfFraction(platform.RandomFraction(), move.spread) + move.base;
}

// Name on the message line, amount in the hero's effect column, HP lowered
// without a floor, one pause.
void StrikeHeroWithSpell(GameState& game, Platform& platform, const BossMove& move,
                         std::size_t slot) {
  game.Damage = MoveAmount(game, platform, move, slot);
  PrintMessage(platform, 22, move.name);
  PrintAmountBeside(platform, slot, game.Damage);
  game.HeroHp[slot] = game.HeroHp[slot] - game.Damage;
  platform.Pause(1);
}

void CastThorns(GameState& game, Platform& platform, const BossMove& move) {
  game.ThornsTurns = kThornsTurnsWhenCast;
  game.ThornsPercent = MoveAmount(game, platform, move, 0);
  PrintMessage(platform, 22, move.name);
  platform.Pause(1);
}

}  // namespace

void RunBossMove(GameState& game, Platform& platform) {
  const BossMove* move = FindMove(game);
  if (move == nullptr) return;
  switch (move->kind) {
    case kDrawnHero:
      StrikeHeroWithSpell(game, platform, *move, Slot(game.TargetSlot));
      break;
    case kEveryLivingHero:
      for (game.HitSlot = 1; game.HitSlot <= GameState::kLastPartySlot; ++game.HitSlot) {
        const std::size_t k = Slot(game.HitSlot);
        if (game.HeroHp[k] > 0) StrikeHeroWithSpell(game, platform, *move, k);
      }
      break;
    case kPlainAttack:
      StrikeWithPlainAttack(game, platform);
      break;
    case kThorns:
      CastThorns(game, platform, *move);
      break;
  }
}

}  // namespace battle
