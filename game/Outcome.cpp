#include "game/Outcome.h"

#include "game/WholeNumbers.h"

namespace battle {

bool IsPartyDefeated(const GameState& game) {
  return game.HeroHp[1] + game.HeroHp[2] + game.HeroHp[3] + game.HeroHp[4] < 1;
}

void AnnounceDefeat(const GameState& game, BattleView& view) { view.BattleLost(game); }

void AnnounceVictory(const GameState& game, BattleView& view) { view.BattleWon(game); }

void ContinueAfterDefeat(GameState& game, Platform& platform, BattleView& view) {
  if (PartyLevel(game) < kFinalLevel) {
    FinishBattle(game, platform, view);
  } else {
    platform.EndProgram();
  }
}

// One battle raises the party one level at most; experience beyond what the
// level needed is lost.
void FinishBattle(GameState& game, Platform& platform, BattleView& view) {
  platform.Pause(1);
  view.BattleEnds(game);
  game.HeroXpToNext[1] = game.HeroXpToNext[1] - game.BattleXp;
  if (game.HeroXpToNext[1] < 1) {
    LevelUpParty(game);
    game.HeroXpToNext[1] = PartyLevel(game) * 100;
  }
}

// Maximum HP grows by an eighth and attack by an eleventh, rounded down, and
// every hero, a fallen one too, is restored to the new maximum. The empty
// slot 5 only counts the levels.
void LevelUpParty(GameState& game) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    game.HeroLevel[k] = game.HeroLevel[k] + 1;
    game.HeroMaxHp[k] =
        game.HeroMaxHp[k] + static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[k]), 8));
    game.HeroHp[k] = game.HeroMaxHp[k];
    game.HeroAttack[k] =
        game.HeroAttack[k] + static_cast<float>(FloorDivide(Whole(game.HeroAttack[k]), 11));
  }
}

}  // namespace battle
