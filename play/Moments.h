#pragma once

#include <cstdint>
#include <string>

#include "game/BossTable.h"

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

// The moments a film shows as its chapters and a recording as its markers:
// all but the beating of a boss before the last one, which only the
// statistics count.
bool IsChapter(const Moment& moment);

}  // namespace battle::play
