#pragma once

#include <cstdint>

#include "game/GameState.h"
#include "game/RulesHost.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace detail {
inline constexpr float kCriticalAbove = 95;
}  // namespace detail

struct Blow {
  float damage = 0;
  bool critical = false;
};

// The game's one rule for a weapon blow; draws the damage factor, then the
// critical roll (left in CritRoll).
template <RulesPlatform Machine>
Blow RollAttackDamage(GameState& game, Machine& platform, float attack, float defense) {
  const double factor = platform.RandomFraction();
  const std::int64_t whole_attack = Whole(attack);
  std::int64_t damage = FloorOfProduct(attack * factor / 2) + FloorDivide(3 * whole_attack, 4);
  game.CritRoll = FloorOfFraction(platform.RandomFraction(), 100);
  const bool critical = game.CritRoll > detail::kCriticalAbove;
  if (critical) damage *= 2;
  damage -= Whole(defense);
  if (damage < 1) damage = 1;
  return Blow{static_cast<float>(damage), critical};
}

// The plain attack on TargetSlot, of an ordinary opponent and of a boss alike.
template <RulesPlatform Machine, RulesView View>
void StrikeWithPlainAttack(GameState& game, Machine& platform, View& view) {
  const Blow blow = RollAttackDamage(game, platform, game.EnemyAttack, game.EnemyDefense);
  game.Damage = blow.damage;
  const std::size_t target = Slot(game.TargetSlot);
  view.OpponentStrikes(game, target, game.Damage, blow.critical);
  game.HeroHp[target] = game.HeroHp[target] - game.Damage;
  platform.Pause(1);
}

}  // namespace battle
