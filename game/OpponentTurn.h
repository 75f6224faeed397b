#pragma once

#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

void RunOpponentTurn(GameState& game, Platform& platform);
// The plain attack on TargetSlot, of an ordinary opponent and of a boss alike.
void StrikeWithPlainAttack(GameState& game, Platform& platform);

}  // namespace battle
