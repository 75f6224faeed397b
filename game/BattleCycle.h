#pragma once

#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// Battle after battle until the program ends (EndProgram, or the window
// closed); returns only then.
void RunBattleCycle(GameState& game, Platform& platform);
// One whole battle: StartBattle, then rounds until it is won or lost.
void RunBattle(GameState& game, Platform& platform);
// Clears the screen and generates the opponent.
void StartBattle(GameState& game, Platform& platform);
// One round; true when the battle is over.
bool RunRound(GameState& game, Platform& platform);

// Encounter generation.
void MakeOrdinaryOpponent(GameState& game, Platform& platform);
void ChooseBoss(GameState& game, Platform& platform);

}  // namespace battle
