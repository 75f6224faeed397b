#include "play/GameOutcome.h"

#include <memory>

#include "game/BattleCycle.h"
#include "game/BossTable.h"
#include "game/Outcome.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "screen/BattleScreen.h"
#include "screen/NoScreen.h"

namespace battle::play {

std::uint64_t GameSeed(std::uint64_t base, std::uint64_t index) {
  // SplitMix64: neighbouring indices give unrelated seeds.
  std::uint64_t z = base + (index + 1) * 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

bool PartyCanNoLongerLose(const GameState& game) {
  // With every boss met, only ordinary opponents come. Each strikes one hero
  // per turn, and while a hero is down every living hero's turn revives one
  // (with at least a tenth of its maximum), which also lets a revived hero in
  // a later slot act. So a party with a hero standing has at least as many
  // standing after each round as before it, and never reaches the round-start
  // defeat. Only Thorns hurts heroes otherwise, and only a boss casts it.
  for (int boss = 1; boss <= GameState::kBosses; ++boss) {
    if (game.BossMet[static_cast<std::size_t>(boss)] != 1) return false;
  }
  if (game.ThornsTurns > 0) return false;
  for (int slot = 1; slot <= 4; ++slot) {
    if (game.HeroHp[static_cast<std::size_t>(slot)] > 0) return true;
  }
  return false;
}

GameOutcome PlayForOutcome(std::uint64_t seed, std::int64_t max_battles, Drawing drawing) {
  GameOutcome record;
  HeadlessPlatform platform(std::make_unique<SeededRandom>(seed));
  BattleScreen screen(platform);
  NoScreen no_screen;
  BattleView& view = drawing == Drawing::kBattleScreen ? static_cast<BattleView&>(screen)
                                                       : static_cast<BattleView&>(no_screen);
  GameState game;
  StartUp(game, platform);
  while (platform.IsRunning() && record.battles < max_battles) {
    const float level = PartyLevel(game);
    RunBattle(game, platform, view);
    ++record.battles;
    const bool victory = game.EnemyHp < 1;
    if (game.BossFight == 1) {
      if (const std::size_t row = BossRowOf(game.EnemyName); row > 0) {
        record.fought[row - 1] = true;
        if (victory) record.beaten[row - 1] = true;
      }
    }
    if (!victory && level < kFinalLevel) ++record.defeats_below_final_level;
    if (PartyCanNoLongerLose(game)) {
      record.endless = true;
      break;
    }
  }
  record.ended = platform.ProgramEnded();
  record.seconds = platform.PausedSeconds();
  record.final_level = static_cast<int>(PartyLevel(game));
  return record;
}

}  // namespace battle::play
