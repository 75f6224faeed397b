#pragma once

#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

inline constexpr float kFinalLevel = 40;

bool IsPartyDefeated(const GameState& game);
void AnnounceDefeat(GameState& game, Platform& platform);
void AnnounceVictory(GameState& game, Platform& platform);
// Below level 40 the game goes on through FinishBattle; else it ends.
void ContinueAfterDefeat(GameState& game, Platform& platform);
// The post-battle step: pause, clear, award the experience, level up.
void FinishBattle(GameState& game, Platform& platform);
void LevelUpParty(GameState& game);

}  // namespace battle
