#pragma once

#include "game/GameState.h"
#include "game/RulesHost.h"

namespace battle {

// The four heroes in slots 1 to 4, as every run begins.
void FillPartyRoster(GameState& game);
// Every value back to its start, and the roster filled.
void ResetToStartingParty(GameState& game);

// Seeds the random source, selects the screen mode and fills the roster.
template <RulesPlatform Machine>
void StartUp(GameState& game, Machine& platform) {
  platform.SeedRandomFromClock();
  platform.SelectScreenMode();
  ResetToStartingParty(game);
}

}  // namespace battle
