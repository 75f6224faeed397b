#pragma once

#include <cstddef>
#include <cstdint>

#include "game/Blows.h"
#include "game/GameState.h"
#include "game/RulesHost.h"
#include "game/WholeNumbers.h"

namespace battle {

// Before the party is shown, a fallen hero's HP (below 1, even below 0)
// becomes exactly 0: at the start of a round and before every slot of the
// heroes' phase.
inline void SetFallenHeroesToZero(GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (game.HeroHp[k] < 1) game.HeroHp[k] = 0;
  }
}

namespace detail {

inline constexpr std::size_t kNoCureTarget = 6;
inline constexpr std::size_t kThresholdSlot = 6;
inline constexpr float kCureRollBelow = 50;

// The cure threshold and the cure amount both come from hero 1's maximum,
// whoever acts and whoever is cured: floor(max / 2.1) and floor(max / 2).
inline float CureThreshold(const GameState& game) {
  return static_cast<float>(FloorDivide(10 * Whole(game.HeroMaxHp[1]), 21));
}
inline float CureAmount(const GameState& game) {
  return static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[1]), 2));
}

// The weakest hero is searched from CureTarget = 6, whose HeroHp holds the
// cure threshold: only a hero below the threshold can become the target.
inline void ScanParty(GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (!(game.HeroMaxHp[k] > 0)) continue;
    if (game.HeroHp[k] < game.HeroHp[Slot(game.CureTarget)])
      game.CureTarget = static_cast<float>(k);
    if (game.HeroHp[k] < 1) game.ReviveTarget = static_cast<float>(k);
  }
}

template <RulesPlatform Machine, RulesView View>
void CureWeakestHero(GameState& game, Machine& platform, View& view) {
  const std::size_t target = Slot(game.CureTarget);
  game.HeroHp[target] = game.HeroHp[target] + CureAmount(game);
  if (game.HeroHp[target] > game.HeroMaxHp[target]) game.HeroHp[target] = game.HeroMaxHp[target];
  view.HeroCured(game, target, CureAmount(game));
  platform.Pause(1);
}

template <RulesView View>
void ReviveFallenHero(GameState& game, View& view) {
  const std::size_t target = Slot(game.ReviveTarget);
  game.HeroHp[target] = static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[target]), 10));
  view.HeroRevived(game, target);
}

// Thorns sends floor(Damage * ThornsPercent / 100), at least 1, back to the
// hero who struck.
template <RulesPlatform Machine, RulesView View>
void ReflectThorns(GameState& game, Machine& platform, View& view, std::size_t slot) {
  const std::int64_t reflected = FloorDivide(Whole(game.Damage) * Whole(game.ThornsPercent), 100);
  game.ThornsDamage = static_cast<float>(reflected);
  if (game.ThornsDamage < 1) game.ThornsDamage = 1;
  view.ThornsReflected(game, slot, game.ThornsDamage);
  game.HeroHp[slot] = game.HeroHp[slot] - game.ThornsDamage;
  platform.Pause(1);
  view.ThornsReflectionEnds(game, slot);
}

template <RulesPlatform Machine, RulesView View>
void AttackOpponent(GameState& game, Machine& platform, View& view, std::size_t slot) {
  const Blow blow = RollAttackDamage(game, platform, game.HeroAttack[slot], game.EnemyDefense);
  game.Damage = blow.damage;
  view.HeroStrikes(game, slot, game.Damage, blow.critical);
  game.EnemyHp = game.EnemyHp - game.Damage;
  platform.Pause(1);
  if (game.ThornsTurns > 0) ReflectThorns(game, platform, view, slot);
}

}  // namespace detail

// One living hero's turn: revive, cure or attack.
template <RulesPlatform Machine, RulesView View>
void TakeHeroTurn(GameState& game, Machine& platform, View& view, int slot) {
  const auto acting = static_cast<std::size_t>(slot);
  view.HeroTurnBegins(game);
  game.HeroHp[detail::kThresholdSlot] = detail::CureThreshold(game);
  game.CureTarget = detail::kNoCureTarget;
  game.ReviveTarget = 0;
  game.HeroAttacks = 0;
  detail::ScanParty(game);
  game.TurnRoll = FloorOfFraction(platform.RandomFraction(), 100);

  const bool someone_fallen = game.ReviveTarget != 0;
  const bool someone_weak = Slot(game.CureTarget) != detail::kNoCureTarget;
  if (game.TurnRoll < detail::kCureRollBelow && !someone_fallen && someone_weak) {
    detail::CureWeakestHero(game, platform, view);
  }
  if (game.ReviveTarget > 0) detail::ReviveFallenHero(game, view);
  if (!someone_fallen && (game.TurnRoll >= detail::kCureRollBelow || !someone_weak))
    game.HeroAttacks = 1;

  view.HeroActionChosen(game);

  if (game.HeroAttacks == 1) detail::AttackOpponent(game, platform, view, acting);
}

// Slots 1 to 5 in order; true as soon as the opponent is beaten.
template <RulesPlatform Machine, RulesView View>
bool RunHeroPhase(GameState& game, Machine& platform, View& view) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    SetFallenHeroesToZero(game);
    view.PartySlotComes(game);
    if (game.HeroMaxHp[k] > 0 && game.HeroHp[k] > 0) {
      TakeHeroTurn(game, platform, view, static_cast<int>(k));
    }
    if (game.EnemyHp < 1) return true;
  }
  return false;
}

}  // namespace battle
