#include "game/BattleCycle.h"

#include "game/HeroTurn.h"
#include "game/OpponentTurn.h"
#include "game/Outcome.h"
#include "screen/BattleScreen.h"

namespace battle {

namespace {

constexpr float kValueCap = 9999;
constexpr int kLastHeroSlot = 4;

// Maximum HP and attack never pass 9999; a hero capped on HP is healed in full.
void CapHeroValues(GameState& game) {
  for (game.CapSlot = 1; game.CapSlot <= kLastHeroSlot; ++game.CapSlot) {
    const std::size_t k = Slot(game.CapSlot);
    if (game.HeroMaxHp[k] > kValueCap) {
      game.HeroMaxHp[k] = kValueCap;
      game.HeroHp[k] = game.HeroMaxHp[k];
    }
    if (game.HeroAttack[k] > kValueCap) game.HeroAttack[k] = kValueCap;
  }
}

void ClampHeroHp(GameState& game) {
  for (game.ClampSlot = 1; game.ClampSlot <= kLastHeroSlot; ++game.ClampSlot) {
    const std::size_t k = Slot(game.ClampSlot);
    if (game.HeroHp[k] > game.HeroMaxHp[k]) game.HeroHp[k] = game.HeroMaxHp[k];
  }
}

}  // namespace

void RunBattleCycle(GameState& game, Platform& platform) {
  while (platform.IsRunning()) RunBattle(game, platform);
}

void RunBattle(GameState& game, Platform& platform) {
  StartBattle(game, platform);
  while (platform.IsRunning() && !RunRound(game, platform)) {
  }
}

bool RunRound(GameState& game, Platform& platform) {
  CapHeroValues(game);
  ClampHeroHp(game);
  DrawStatusScreen(game, platform);
  if (IsPartyDefeated(game)) {
    AnnounceDefeat(game, platform);
    ContinueAfterDefeat(game, platform);
    return true;
  }
  if (RunHeroPhase(game, platform)) {
    AnnounceVictory(game, platform);
    FinishBattle(game, platform);
    return true;
  }
  RunOpponentTurn(game, platform);
  return false;
}

}  // namespace battle
