#pragma once

#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// Prints NumberToText(value) and the blank that always follows a number.
void PrintNumber(Platform& platform, float value);

// The full draw at the start of every round.
void DrawStatusScreen(GameState& game, Platform& platform);
// The party panel before every slot of the heroes' phase.
void RedrawPartyPanel(GameState& game, Platform& platform);
// Opponent name, HP, the Thorns row and the boss mark, before a hero's turn.
void RedrawOpponentPanel(GameState& game, Platform& platform);
// Blanks row 7, then the opponent's name and HP, before the opponent's turn.
void RedrawOpponentNameAndHp(GameState& game, Platform& platform);
// Blanks columns 1 to 69 of rows 20 to 23.
void ClearMessageArea(Platform& platform);

}  // namespace battle
