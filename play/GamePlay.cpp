#include "play/GamePlay.h"

#include "game/BattleCycle.h"
#include "game/BossTable.h"
#include "game/GameState.h"
#include "game/Outcome.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "play/GameOutcome.h"
#include "screen/BattleScreen.h"
#include "screen/NoScreen.h"
#include "screen/OpponentNames.h"

namespace battle::play {
namespace {

constexpr int kPrimeEvilsRow = static_cast<int>(BossRowOf(Opponent::kPrimeEvils));

}  // namespace

std::string ChapterTitle(const Chapter& chapter, bool game_ended) {
  switch (chapter.kind) {
    case Chapter::Kind::kBossAppears:
      return std::string(OpponentName(static_cast<Opponent>(chapter.boss_row))) + " appears";
    case Chapter::Kind::kLevelUp:
      return "Level " + std::to_string(chapter.level);
    case Chapter::Kind::kDefeat:
      return "Defeat at level " + std::to_string(chapter.level);
    case Chapter::Kind::kPrimeEvilsBeaten:
      return "Prime Evils beaten";
    case Chapter::Kind::kEnd:
      return game_ended ? "The end" : "Watched up to here";
  }
  return "";
}

GamePlay PlayGame(std::unique_ptr<RandomSource> random, const PlayLimits& limits,
                  const std::function<void(const TextGrid&)>& on_frame) {
  GamePlay play;
  HeadlessPlatform platform(std::move(random));
  // Only a film needs the pictures; the game decides the same without them.
  BattleScreen screen(platform);
  NoScreen no_screen;
  BattleView& view =
      on_frame ? static_cast<BattleView&>(screen) : static_cast<BattleView&>(no_screen);
  GameState game;
  bool stopped = false;
  bool battle_starting = false;
  int battle_boss = 0;
  int level_seen = 1;
  const auto level_now = [&game] { return static_cast<int>(PartyLevel(game)); };

  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind /*kind*/) {
    ++play.frames;
    if (on_frame) on_frame(platform.Grid());
    if (battle_starting) {
      // The first frame of a battle shows its opponent.
      battle_starting = false;
      battle_boss = game.BossFight == 1 ? static_cast<int>(BossRowOf(game.EnemyName)) : 0;
      if (battle_boss != 0) {
        play.chapters.push_back(
            {Chapter::Kind::kBossAppears, play.frames, level_now(), battle_boss});
      }
    }
    if (level_now() > level_seen) {
      level_seen = level_now();
      play.chapters.push_back({Chapter::Kind::kLevelUp, play.frames, level_seen, 0});
    }
    if (play.frames >= limits.max_frames) {
      stopped = true;
      platform.Stop();
    }
  });

  StartUp(game, platform);
  level_seen = level_now();
  while (platform.IsRunning()) {
    battle_starting = true;
    const int level = level_now();
    RunBattle(game, platform, view);
    // A battle cut short by the frame limit or a dry random file has no outcome.
    if (stopped || platform.RanOutOfRandomNumbers()) break;
    // The battle's last frame shows its outcome.
    if (game.EnemyHp < 1) {
      if (battle_boss == kPrimeEvilsRow) {
        play.chapters.push_back({Chapter::Kind::kPrimeEvilsBeaten, play.frames, level, 0});
      }
    } else {
      play.chapters.push_back({Chapter::Kind::kDefeat, play.frames, level, 0});
    }
    if (limits.stop_when_endless && PartyCanNoLongerLose(game)) {
      play.endless = true;
      break;
    }
  }
  play.ended = platform.ProgramEnded();
  play.ran_out = platform.RanOutOfRandomNumbers();
  play.final_level = level_now();
  if (play.frames > 0) play.chapters.push_back({Chapter::Kind::kEnd, play.frames, level_now(), 0});
  return play;
}

}  // namespace battle::play
