#include "game/Outcome.h"

#include <string_view>

#include "game/WholeNumbers.h"

namespace battle {

namespace {

constexpr int kResultColor = 6;

void AnnounceResult(Platform& platform, std::string_view message) {
  platform.SetTextColor(kResultColor);
  platform.MoveCursor(13, 20);
  platform.PrintText(message);
  platform.EndLine();
}

}  // namespace

bool IsPartyDefeated(const GameState& game) {
  return game.HeroHp[1] + game.HeroHp[2] + game.HeroHp[3] + game.HeroHp[4] < 1;
}

void AnnounceDefeat(GameState& /*game*/, Platform& platform) {
  AnnounceResult(platform, "You died, you lose!");
}

void AnnounceVictory(GameState& /*game*/, Platform& platform) {
  AnnounceResult(platform, "You WIN!!!!!!!!!!!1!");
}

void ContinueAfterDefeat(GameState& game, Platform& platform) {
  if (PartyLevel(game) < kFinalLevel) {
    FinishBattle(game, platform);
  } else {
    platform.EndProgram();
  }
}

// One battle raises the party one level at most; experience beyond what the
// level needed is lost.
void FinishBattle(GameState& game, Platform& platform) {
  platform.Pause(1);
  platform.ClearScreen();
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
  for (game.LevelSlot = 1; game.LevelSlot <= GameState::kLastPartySlot; ++game.LevelSlot) {
    const std::size_t k = Slot(game.LevelSlot);
    game.HeroLevel[k] = game.HeroLevel[k] + 1;
    game.HeroMaxHp[k] =
        game.HeroMaxHp[k] + static_cast<float>(FloorDivide(Whole(game.HeroMaxHp[k]), 8));
    game.HeroHp[k] = game.HeroMaxHp[k];
    game.HeroAttack[k] =
        game.HeroAttack[k] + static_cast<float>(FloorDivide(Whole(game.HeroAttack[k]), 11));
  }
}

}  // namespace battle
