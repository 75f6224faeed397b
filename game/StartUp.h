#pragma once

#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// Seeds the random source, selects the screen mode and fills the roster.
void StartUp(GameState& game, Platform& platform);
// The four heroes in slots 1 to 4, as every run begins.
void FillPartyRoster(GameState& game);

}  // namespace battle
