#pragma once

#include <cstdint>
#include <string>

#include "game/BossTable.h"
#include "game/GameState.h"

namespace battle::play {

// A moment of a game worth pointing at: the viewer's chapters, the markers of
// a recording, the notable-game search and the statistics all come from the
// same list. Frames are counted from 1, as --trace counts them.
struct Moment {
  enum class Kind {
    // A boss's battle begins: the first frame that shows it.
    kBossMet,
    // A boss's battle is won: the frame that shows the result.
    kBossBeaten,
    // The first frame at a new level.
    kLevelUp,
    // A battle is lost: the frame that shows the result.
    kDefeat,
    // The last frame played.
    kEnd,
  };
  Kind kind = Kind::kEnd;
  std::int64_t frame = 0;
  // The party's level at that frame.
  int level = 0;
  // For kBossMet and kBossBeaten: which boss.
  Opponent boss = Opponent::kEnemy;
};

// "Andariel appears", "Level 12", "Defeat at level 12", "Prime Evils beaten",
// and at the end "The end", or "End of recording" for a game stopped before
// its end.
std::string MomentTitle(const Moment& moment, bool game_ended);

// Reads a game's moments off its state, frame by frame: the one way the
// headless play loop and the statistics' player both find them. Told when a
// battle starts and when its result is out, it hands each frame's moments to
// reach(kind, boss), in this order: the boss met at the battle's first frame,
// a level-up at the first frame at a new level, the won boss or the defeat at
// the frame that shows the result.
class MomentFinder {
 public:
  void BattleStarts() { battle_starting_ = true; }
  void ResultOut() { result_out_ = true; }

  template <class Reach>
  void SeeFrame(const GameState& game, Reach&& reach) {
    if (battle_starting_) {
      battle_starting_ = false;
      if (game.BossFight == 1) reach(Moment::Kind::kBossMet, game.EnemyName);
    }
    const int level = static_cast<int>(PartyLevel(game));
    if (level > level_seen_) {
      level_seen_ = level;
      reach(Moment::Kind::kLevelUp, Opponent::kEnemy);
    }
    if (result_out_) {
      result_out_ = false;
      if (game.EnemyHp < 1) {
        if (game.BossFight == 1) reach(Moment::Kind::kBossBeaten, game.EnemyName);
      } else {
        reach(Moment::Kind::kDefeat, Opponent::kEnemy);
      }
    }
  }

 private:
  bool battle_starting_ = false;
  bool result_out_ = false;
  // Every game starts at level 1.
  int level_seen_ = 1;
};

// The moments a film shows as its chapters and a recording as its markers:
// all but the beating of a boss before the last one, which only the
// statistics count.
bool IsChapter(const Moment& moment);

}  // namespace battle::play
