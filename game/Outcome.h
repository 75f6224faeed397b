#pragma once

#include <cstddef>

#include "game/GameState.h"
#include "game/RulesHost.h"
#include "game/WholeNumbers.h"

namespace battle {

inline constexpr float kFinalLevel = 40;

inline bool IsPartyDefeated(const GameState& game) {
  return game.HeroHp[1] + game.HeroHp[2] + game.HeroHp[3] + game.HeroHp[4] < 1;
}

template <RulesView View>
void AnnounceDefeat(const GameState& game, View& view) {
  view.BattleLost(game);
}

template <RulesView View>
void AnnounceVictory(const GameState& game, View& view) {
  view.BattleWon(game);
}

// Maximum HP grows by an eighth and attack by an eleventh, rounded down, and
// every hero, a fallen one too, is restored to the new maximum. The empty
// slot 5 only counts the levels.
inline void LevelUpParty(GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    game.HeroLevel[k] = game.HeroLevel[k] + 1;
    game.HeroMaxHp[k] =
        game.HeroMaxHp[k] + static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[k]), 8));
    game.HeroHp[k] = game.HeroMaxHp[k];
    game.HeroAttack[k] =
        game.HeroAttack[k] + static_cast<float>(FloorDivide(Whole(game.HeroAttack[k]), 11));
  }
}

// The post-battle step: pause, clear, award the experience, level up. One
// battle raises the party one level at most; experience beyond what the level
// needed is lost.
template <RulesPlatform Machine, RulesView View>
void FinishBattle(GameState& game, Machine& platform, View& view) {
  platform.Pause(1);
  view.BattleEnds(game);
  game.HeroXpToNext[1] = game.HeroXpToNext[1] - game.BattleXp;
  if (game.HeroXpToNext[1] < 1) {
    LevelUpParty(game);
    game.HeroXpToNext[1] = PartyLevel(game) * 100;
  }
}

// Below level 40 the game goes on through FinishBattle; else it ends.
template <RulesPlatform Machine, RulesView View>
void ContinueAfterDefeat(GameState& game, Machine& platform, View& view) {
  if (PartyLevel(game) < kFinalLevel) {
    FinishBattle(game, platform, view);
  } else {
    platform.EndProgram();
  }
}

}  // namespace battle
