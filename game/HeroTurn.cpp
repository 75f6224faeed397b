/*
 * Plays the heroes' half of a round. RunHeroPhase walks the party slots and gives each living hero
 * a turn until the opponent falls; TakeHeroTurn scans the party, draws a roll and then does
 * exactly one thing: revive, cure or attack. The steps hand their choices on through fields of
 * GameState, so the targets must be reset and scanned before they are read.
 */
#include "game/HeroTurn.h"

#include <cmath>
#include <cstdint>

#include "game/BattleCycle.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace {

constexpr std::size_t kNoCureTarget = 6;
constexpr std::size_t kThresholdSlot = 6;
constexpr float kCureRollBelow = 50;
constexpr float kCriticalAbove = 95;

// The cure threshold and the cure amount both come from hero 1's maximum,
// whoever acts and whoever is cured: floor(max / 2.1) and floor(max / 2).
float CureThreshold(const GameState& game) {
  // Dividing by 2.1 is done as 10 / 21 to stay in whole numbers: a maximum of 132 gives floor(1320
  // / 21) = 62.
  return static_cast<float>(FloorDivide(10 * Whole(game.HeroMaxHp[1]), 21));
}
float CureAmount(const GameState& game) {
  return static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[1]), 2));
}

// The weakest hero is searched from CureTarget = 6, whose HeroHp holds the
// cure threshold: only a hero below the threshold can become the target.
void ScanParty(GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (!(game.HeroMaxHp[k] > 0)) continue;
    // Strictly less, so of two equally weak heroes the lower slot stays the target.
    if (game.HeroHp[k] < game.HeroHp[Slot(game.CureTarget)])
      game.CureTarget = static_cast<float>(k);
    // Later slots overwrite earlier ones, so with several fallen heroes the highest slot is
    // revived.
    if (game.HeroHp[k] < 1) game.ReviveTarget = static_cast<float>(k);
  }
}

void CureWeakestHero(GameState& game, Platform& platform, BattleView& view) {
  const std::size_t target = Slot(game.CureTarget);
  game.HeroHp[target] = game.HeroHp[target] + CureAmount(game);
  if (game.HeroHp[target] > game.HeroMaxHp[target]) game.HeroHp[target] = game.HeroMaxHp[target];
  view.HeroCured(game, target, CureAmount(game));
  platform.Pause(1);
}

void ReviveFallenHero(GameState& game, BattleView& view) {
  const std::size_t target = Slot(game.ReviveTarget);
  game.HeroHp[target] = static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[target]), 10));
  view.HeroRevived(game, target);
}

// Thorns sends floor(Damage * ThornsPercent / 100), at least 1, back to the
// hero who struck.
void ReflectThorns(GameState& game, Platform& platform, BattleView& view, std::size_t slot) {
  const std::int64_t reflected = FloorDivide(Whole(game.Damage) * Whole(game.ThornsPercent), 100);
  game.ThornsDamage = static_cast<float>(reflected);
  if (game.ThornsDamage < 1) game.ThornsDamage = 1;
  view.ThornsReflected(game, slot, game.ThornsDamage);
  game.HeroHp[slot] = game.HeroHp[slot] - game.ThornsDamage;
  platform.Pause(1);
  view.ThornsReflectionEnds(game, slot);
}

void AttackOpponent(GameState& game, Platform& platform, BattleView& view, std::size_t slot) {
  const Blow blow = RollAttackDamage(game, platform, game.HeroAttack[slot], game.EnemyDefense);
  game.Damage = blow.damage;
  view.HeroStrikes(game, slot, game.Damage, blow.critical);
  game.EnemyHp = game.EnemyHp - game.Damage;
  platform.Pause(1);
  // EnemyHp is not checked first, so Thorns answers even the blow that fells the opponent.
  if (game.ThornsTurns > 0) ReflectThorns(game, platform, view, slot);
}

}  // namespace

bool RunHeroPhase(GameState& game, Platform& platform, BattleView& view) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    SetFallenHeroesToZero(game);
    view.PartySlotComes(game);
    // HP is read when the slot comes up, so a hero revived from a lower slot still acts in this
    // phase.
    if (game.HeroMaxHp[k] > 0 && game.HeroHp[k] > 0) {
      TakeHeroTurn(game, platform, view, static_cast<int>(k));
    }
    if (game.EnemyHp < 1) return true;
  }
  return false;
}

void TakeHeroTurn(GameState& game, Platform& platform, BattleView& view, int slot) {
  const auto acting = static_cast<std::size_t>(slot);
  view.HeroTurnBegins(game);
  // ScanParty compares against HeroHp[6] from its first step, so the threshold and both targets
  // are set before it runs.
  game.HeroHp[kThresholdSlot] = CureThreshold(game);
  game.CureTarget = kNoCureTarget;
  game.ReviveTarget = 0;
  game.HeroAttacks = 0;
  ScanParty(game);
  game.TurnRoll = FloorOfFraction(platform.RandomFraction(), 100);

  const bool someone_fallen = game.ReviveTarget != 0;
  const bool someone_weak = Slot(game.CureTarget) != kNoCureTarget;
  if (game.TurnRoll < kCureRollBelow && !someone_fallen && someone_weak) {
    CureWeakestHero(game, platform, view);
  }
  if (game.ReviveTarget > 0) ReviveFallenHero(game, view);
  if (!someone_fallen && (game.TurnRoll >= kCureRollBelow || !someone_weak)) game.HeroAttacks = 1;

  view.HeroActionChosen(game);

  if (game.HeroAttacks == 1) AttackOpponent(game, platform, view, acting);
}

// Also serves the opponent's plain attack, hence the values passed in. Attack 31 with a factor of
// 0.5 gives floor(7.75) + floor(93 / 4) = 30. A critical roll, 96 to 99, doubles that before
// defense is taken off, so against defense 10 the blow deals 20, or 50 when critical; it never
// deals less than 1.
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
