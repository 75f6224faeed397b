#pragma once

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// The move that the boss named EnemyName makes for EnemyActionRoll.
void RunBossMove(GameState& game, Platform& platform, BattleView& view);

}  // namespace battle
