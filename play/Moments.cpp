/*
 * Gives a moment its title and decides whether it counts as a chapter.
 */
#include "play/Moments.h"

#include "screen/OpponentNames.h"

namespace battle::play {

std::string MomentTitle(const Moment& moment, bool game_ended) {
  switch (moment.kind) {
    case Moment::Kind::kBossMet:
      return std::string(OpponentName(moment.boss)) + " appears";
    case Moment::Kind::kBossBeaten:
      return std::string(OpponentName(moment.boss)) + " beaten";
    case Moment::Kind::kLevelUp:
      return "Level " + std::to_string(moment.level);
    case Moment::Kind::kDefeat:
      return "Defeat at level " + std::to_string(moment.level);
    case Moment::Kind::kEnd:
      return game_ended ? "The end" : "End of recording";
  }
  // Reached only by a value outside the named kinds.
  return "";
}

// The last row of kBossTable decides which win is kept, so a boss added after it takes that place.
bool IsChapter(const Moment& moment) {
  return moment.kind != Moment::Kind::kBossBeaten || moment.boss == kBossTable.back().boss;
}

}  // namespace battle::play
