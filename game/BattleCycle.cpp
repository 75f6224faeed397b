/*
 * Plays battle after battle while the platform is running: each is set up once, then goes round by
 * round until one ends it. A round brings the heroes' values into range, shows them and tests for
 * defeat; only then come the heroes' phase and, unless that wins, the opponent's turn.
 */
#include "game/BattleCycle.h"

#include "game/HeroTurn.h"
#include "game/OpponentTurn.h"
#include "game/Outcome.h"

namespace battle {

namespace {

constexpr float kValueCap = 9999;
constexpr std::size_t kLastHeroSlot = 4;

// Maximum HP and attack never pass 9999; a hero capped on HP is healed in full.
void CapHeroValues(GameState& game) {
  for (std::size_t k = 1; k <= kLastHeroSlot; ++k) {
    if (game.HeroMaxHp[k] > kValueCap) {
      game.HeroMaxHp[k] = kValueCap;
      game.HeroHp[k] = game.HeroMaxHp[k];
    }
    if (game.HeroAttack[k] > kValueCap) game.HeroAttack[k] = kValueCap;
  }
}

void ClampHeroHp(GameState& game) {
  for (std::size_t k = 1; k <= kLastHeroSlot; ++k) {
    if (game.HeroHp[k] > game.HeroMaxHp[k]) game.HeroHp[k] = game.HeroMaxHp[k];
  }
}

}  // namespace

void RunBattleCycle(GameState& game, Platform& platform, BattleView& view) {
  while (platform.IsRunning()) RunBattle(game, platform, view);
}

void RunBattle(GameState& game, Platform& platform, BattleView& view) {
  StartBattle(game, platform, view);
  // RunRound does its work inside the condition, hence the empty body; IsRunning is tested first,
  // so no new round starts once the platform has stopped.
  while (platform.IsRunning() && !RunRound(game, platform, view)) {
  }
}

void SetFallenHeroesToZero(GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (game.HeroHp[k] < 1) game.HeroHp[k] = 0;
  }
}

bool RunRound(GameState& game, Platform& platform, BattleView& view) {
  CapHeroValues(game);
  ClampHeroHp(game);
  // Blows are subtracted without a floor, so an HP of -12 from the last round becomes 0 here,
  // before the view and the defeat test read it.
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

}  // namespace battle
