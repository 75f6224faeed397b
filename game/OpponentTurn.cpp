#include "game/OpponentTurn.h"

#include <cmath>

#include "game/BossMoves.h"
#include "game/HeroTurn.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace {

bool AnyHeroStanding(const GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (game.HeroHp[k] > 0) return true;
  }
  return false;
}

// Slots 1 to 5, drawn again until the slot holds a hero still standing; every
// living hero is equally likely, a fallen one and the empty slot never.
void DrawTarget(GameState& game, Platform& platform) {
  do {
    game.TargetSlot = FloorOfFraction(platform.RandomFraction(), 5) + 1;
  } while (!(game.HeroHp[Slot(game.TargetSlot)] > 0));
}

void CountThornsDown(GameState& game) {
  if (game.ThornsTurns > 0) game.ThornsTurns = game.ThornsTurns - 1;
}

}  // namespace

void RunOpponentTurn(GameState& game, Platform& platform, BattleView& view) {
  view.OpponentTurnBegins(game);
  // Thorns can fell the last heroes in their own phase; with nobody left to
  // strike the opponent does nothing but let Thorns run down, and the next
  // round's defeat check ends the battle.
  if (!AnyHeroStanding(game)) {
    CountThornsDown(game);
    return;
  }
  DrawTarget(game, platform);
  game.EnemyActionRoll = FloorOfFraction(platform.RandomFraction(), 100);
  if (game.BossFight == 0) StrikeWithPlainAttack(game, platform, view);
  CountThornsDown(game);
  if (game.BossFight == 1) RunBossMove(game, platform, view);
}

void StrikeWithPlainAttack(GameState& game, Platform& platform, BattleView& view) {
  const Blow blow = RollAttackDamage(game, platform, game.EnemyAttack, game.EnemyDefense);
  game.Damage = blow.damage;
  const std::size_t target = Slot(game.TargetSlot);
  view.OpponentStrikes(game, target, game.Damage, blow.critical);
  game.HeroHp[target] = game.HeroHp[target] - game.Damage;
  platform.Pause(1);
}

}  // namespace battle
