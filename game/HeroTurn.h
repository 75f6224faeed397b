#pragma once

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

struct Blow {
  float damage = 0;
  bool critical = false;
};

// Slots 1 to 5 in order; true as soon as the opponent is beaten.
bool RunHeroPhase(GameState& game, Platform& platform, BattleView& view);
// One living hero's turn: revive, cure or attack.
void TakeHeroTurn(GameState& game, Platform& platform, BattleView& view, int slot);
// The game's one rule for a weapon blow; draws the damage factor, then the
// critical roll (left in CritRoll).
Blow RollAttackDamage(GameState& game, Platform& platform, float attack, float defense);

}  // namespace battle
