#pragma once

#include <cstddef>

#include "game/Encounter.h"
#include "game/GameState.h"
#include "game/HeroTurn.h"
#include "game/OpponentTurn.h"
#include "game/Outcome.h"
#include "game/RulesHost.h"

namespace battle {

// The rules are templates over the platform and the view they are given
// (game/RulesHost.h): every caller gets them compiled for its own types.

namespace detail {

inline constexpr float kValueCap = 9999;
inline constexpr std::size_t kLastHeroSlot = 4;

// Maximum HP and attack never pass 9999; a hero capped on HP is healed in full.
inline void CapHeroValues(GameState& game) {
  for (std::size_t k = 1; k <= kLastHeroSlot; ++k) {
    if (game.HeroMaxHp[k] > kValueCap) {
      game.HeroMaxHp[k] = kValueCap;
      game.HeroHp[k] = game.HeroMaxHp[k];
    }
    if (game.HeroAttack[k] > kValueCap) game.HeroAttack[k] = kValueCap;
  }
}

inline void ClampHeroHp(GameState& game) {
  for (std::size_t k = 1; k <= kLastHeroSlot; ++k) {
    if (game.HeroHp[k] > game.HeroMaxHp[k]) game.HeroHp[k] = game.HeroMaxHp[k];
  }
}

}  // namespace detail

// One round; true when the battle is over.
template <RulesPlatform Machine, RulesView View>
bool RunRound(GameState& game, Machine& platform, View& view) {
  detail::CapHeroValues(game);
  detail::ClampHeroHp(game);
  SetFallenHeroesToZero(game);
  view.RoundBegins(game);
  if (IsPartyDefeated(game)) {
    AnnounceDefeat(game, view);
    ContinueAfterDefeat(game, platform, view);
    return true;
  }
  if (RunHeroPhase(game, platform, view)) {
    AnnounceVictory(game, view);
    FinishBattle(game, platform, view);
    return true;
  }
  RunOpponentTurn(game, platform, view);
  return false;
}

// One whole battle: StartBattle, then rounds until it is won or lost.
template <RulesPlatform Machine, RulesView View>
void RunBattle(GameState& game, Machine& platform, View& view) {
  StartBattle(game, platform, view);
  while (platform.IsRunning() && !RunRound(game, platform, view)) {
  }
}

// Battle after battle until the program ends (EndProgram, or the window
// closed); returns only then.
template <RulesPlatform Machine, RulesView View>
void RunBattleCycle(GameState& game, Machine& platform, View& view) {
  while (platform.IsRunning()) RunBattle(game, platform, view);
}

}  // namespace battle
