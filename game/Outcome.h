#pragma once

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

inline constexpr float kFinalLevel = 40;

bool IsPartyDefeated(const GameState& game);
void AnnounceDefeat(const GameState& game, BattleView& view);
void AnnounceVictory(const GameState& game, BattleView& view);
// Below level 40 the game goes on through FinishBattle; else it ends.
void ContinueAfterDefeat(GameState& game, Platform& platform, BattleView& view);
// The post-battle step: pause, clear, award the experience, level up.
void FinishBattle(GameState& game, Platform& platform, BattleView& view);
void LevelUpParty(GameState& game);

}  // namespace battle
