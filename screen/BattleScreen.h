#pragma once

#include <cstddef>
#include <string_view>

#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// Prints NumberToText(value) and the blank that always follows a number.
void PrintNumber(Platform& platform, float value);

// A line of the message area at column 1 of its row: 20 for a hero's support
// action, 22 for the opponent's. Ends the line.
void PrintMessage(Platform& platform, int row, std::string_view text);
// An amount that concerns the hero in slot k, as a number in its effect column
// (row 4k + 1, column 40), in the current colour. Ends the line.
void PrintAmountBeside(Platform& platform, std::size_t slot, float amount);
// Six blanks over the amount beside slot k; the cursor ends on column 1 of
// row 4k + 2.
void EraseAmountBeside(Platform& platform, std::size_t slot);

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
