#include "game/HeroTurn.h"

#include <cmath>
#include <cstdint>

#include "game/WholeNumbers.h"
#include "screen/BattleScreen.h"

namespace battle {

namespace {

constexpr std::size_t kNoCureTarget = 6;
constexpr std::size_t kThresholdSlot = 6;
constexpr float kCureRollBelow = 50;
constexpr float kCriticalAbove = 95;
constexpr int kCureColor = 2;
constexpr int kWhite = 15;

// The cure threshold and the cure amount both come from hero 1's maximum,
// whoever acts and whoever is cured: floor(max / 2.1) and floor(max / 2).
float CureThreshold(const GameState& game) {
  return static_cast<float>(FloorDivide(10 * Whole(game.HeroMaxHp[1]), 21));
}
float CureAmount(const GameState& game) {
  return static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[1]), 2));
}

void ScanParty(GameState& game) {
  for (game.ScanSlot = 1; game.ScanSlot <= GameState::kLastPartySlot; ++game.ScanSlot) {
    const std::size_t k = Slot(game.ScanSlot);
    if (!(game.HeroMaxHp[k] > 0)) continue;
    if (game.HeroHp[k] < game.HeroHp[Slot(game.CureTarget)]) game.CureTarget = game.ScanSlot;
    if (game.HeroHp[k] < 1) game.ReviveTarget = game.ScanSlot;
  }
}

void CureWeakestHero(GameState& game, Platform& platform) {
  const std::size_t target = Slot(game.CureTarget);
  game.HeroHp[target] = game.HeroHp[target] + CureAmount(game);
  if (game.HeroHp[target] > game.HeroMaxHp[target]) game.HeroHp[target] = game.HeroMaxHp[target];
  PrintMessage(platform, 20, "CURE");
  platform.SetTextColor(kCureColor);
  PrintAmountBeside(platform, target, CureAmount(game));
  platform.Pause(1);
  platform.SetTextColor(kWhite);
}

void ReviveFallenHero(GameState& game, Platform& platform) {
  const std::size_t target = Slot(game.ReviveTarget);
  game.HeroHp[target] = static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[target]), 10));
  PrintMessage(platform, 20, "LIFE");
}

// Thorns sends floor(Damage * ThornsPercent / 100), at least 1, back to the
// hero who struck.
void ReflectThorns(GameState& game, Platform& platform, std::size_t slot) {
  const std::int64_t reflected = FloorDivide(Whole(game.Damage) * Whole(game.ThornsPercent), 100);
  game.ThornsDamage = static_cast<float>(reflected);
  if (game.ThornsDamage < 1) game.ThornsDamage = 1;
  PrintAmountBeside(platform, slot, game.ThornsDamage);
  game.HeroHp[slot] = game.HeroHp[slot] - game.ThornsDamage;
  platform.Pause(1);
  EraseAmountBeside(platform, slot);
}

void AttackOpponent(GameState& game, Platform& platform, std::size_t slot) {
  const Blow blow = RollAttackDamage(game, platform, game.HeroAttack[slot], game.EnemyDefense);
  game.Damage = blow.damage;
  if (blow.critical) {
    // No cursor move: the notice lands where erasing the cure field left it.
    platform.PrintText("CRITICAL!!!");
    platform.EndLine();
  }
  platform.MoveCursor(21, 1);
  platform.PrintText(game.EnemyName);
  platform.PrintText(" got hurt");
  PrintNumber(platform, game.Damage);
  platform.EndLine();
  game.EnemyHp = game.EnemyHp - game.Damage;
  platform.Pause(1);
  if (game.ThornsTurns > 0) ReflectThorns(game, platform, slot);
}

}  // namespace

bool RunHeroPhase(GameState& game, Platform& platform) {
  for (game.ActingSlot = 1; game.ActingSlot <= GameState::kLastPartySlot; ++game.ActingSlot) {
    RedrawPartyPanel(game, platform);
    const std::size_t k = Slot(game.ActingSlot);
    if (game.HeroMaxHp[k] > 0 && game.HeroHp[k] > 0) {
      TakeHeroTurn(game, platform, static_cast<int>(k));
    }
    if (game.EnemyHp < 1) return true;
  }
  return false;
}

void TakeHeroTurn(GameState& game, Platform& platform, int slot) {
  const auto acting = static_cast<std::size_t>(slot);
  RedrawOpponentPanel(game, platform);
  ClearMessageArea(platform);
  game.HeroHp[kThresholdSlot] = CureThreshold(game);
  game.CureTarget = kNoCureTarget;
  game.ReviveTarget = 0;
  game.HeroAttacks = 0;
  ScanParty(game);
  game.TurnRoll = FloorOfFraction(platform.RandomFraction(), 100);

  const bool someone_fallen = game.ReviveTarget != 0;
  const bool someone_weak = Slot(game.CureTarget) != kNoCureTarget;
  if (game.TurnRoll < kCureRollBelow && !someone_fallen && someone_weak) {
    CureWeakestHero(game, platform);
  }
  if (game.ReviveTarget > 0) ReviveFallenHero(game, platform);
  if (!someone_fallen && (game.TurnRoll >= kCureRollBelow || !someone_weak)) game.HeroAttacks = 1;

  // The cure field is erased in every turn, whatever the action; with no cure
  // target that is row 25.
  EraseAmountBeside(platform, Slot(game.CureTarget));

  if (game.HeroAttacks == 1) AttackOpponent(game, platform, acting);
}

Blow RollAttackDamage(GameState& game, Platform& platform, float attack, float defense) {
  const double factor = platform.RandomFraction();
  const std::int64_t whole_attack = Whole(attack);
  std::int64_t damage =
      static_cast<std::int64_t>(std::floor(attack * factor / 2)) + FloorDivide(3 * whole_attack, 4);
  game.CritRoll = FloorOfFraction(platform.RandomFraction(), 100);
  const bool critical = game.CritRoll > kCriticalAbove;
  if (critical) damage *= 2;
  damage -= Whole(defense);
  if (damage < 1) damage = 1;
  return Blow{static_cast<float>(damage), critical};
}

}  // namespace battle
