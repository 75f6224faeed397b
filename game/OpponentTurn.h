#pragma once

#include <cstddef>

#include "game/Blows.h"
#include "game/BossMoves.h"
#include "game/GameState.h"
#include "game/RulesHost.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace detail {

inline bool AnyHeroStanding(const GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (game.HeroHp[k] > 0) return true;
  }
  return false;
}

// Slots 1 to 5, drawn again until the slot holds a hero still standing; every
// living hero is equally likely, a fallen one and the empty slot never.
template <RulesPlatform Machine>
void DrawTarget(GameState& game, Machine& platform) {
  do {
    game.TargetSlot = FloorOfFraction(platform.RandomFraction(), 5) + 1;
  } while (!(game.HeroHp[Slot(game.TargetSlot)] > 0));
}

inline void CountThornsDown(GameState& game) {
  if (game.ThornsTurns > 0) game.ThornsTurns = game.ThornsTurns - 1;
}

}  // namespace detail

template <RulesPlatform Machine, RulesView View>
void RunOpponentTurn(GameState& game, Machine& platform, View& view) {
  view.OpponentTurnBegins(game);
  // Thorns can fell the last heroes in their own phase; with nobody left to
  // strike the opponent does nothing but let Thorns run down, and the next
  // round's defeat check ends the battle.
  if (!detail::AnyHeroStanding(game)) {
    detail::CountThornsDown(game);
    return;
  }
  detail::DrawTarget(game, platform);
  game.EnemyActionRoll = FloorOfFraction(platform.RandomFraction(), 100);
  if (game.BossFight == 0) StrikeWithPlainAttack(game, platform, view);
  detail::CountThornsDown(game);
  if (game.BossFight == 1) RunBossMove(game, platform, view);
}

}  // namespace battle
