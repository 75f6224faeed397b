#pragma once

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

void RunOpponentTurn(GameState& game, Platform& platform, BattleView& view);
// The plain attack on TargetSlot, of an ordinary opponent and of a boss alike.
void StrikeWithPlainAttack(GameState& game, Platform& platform, BattleView& view);

}  // namespace battle
