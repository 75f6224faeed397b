#pragma once

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// Battle after battle until the program ends (EndProgram, or the window
// closed); returns only then.
void RunBattleCycle(GameState& game, Platform& platform, BattleView& view);
// One whole battle: StartBattle, then rounds until it is won or lost.
void RunBattle(GameState& game, Platform& platform, BattleView& view);
// Clears the screen and generates the opponent.
void StartBattle(GameState& game, Platform& platform, BattleView& view);
// Before the party is shown, a fallen hero's HP (below 1, even below 0)
// becomes exactly 0: at the start of a round and before every slot of the
// heroes' phase.
void SetFallenHeroesToZero(GameState& game);
// One round; true when the battle is over.
bool RunRound(GameState& game, Platform& platform, BattleView& view);

// Encounter generation.
void MakeOrdinaryOpponent(GameState& game, Platform& platform);
void ChooseBoss(GameState& game, Platform& platform);

}  // namespace battle
