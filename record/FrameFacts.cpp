#include "record/FrameFacts.h"

#include <cmath>
#include <utility>

#include "screen/OpponentNames.h"

namespace battle::record {

std::int64_t FrameWatcher::Milliseconds(std::int64_t seconds) const {
  // Each time is rounded once, from the seconds so far: the rounding does
  // not add up over a long game.
  return std::llround(static_cast<double>(seconds * pause_ms_) / speed_);
}

FrameFacts FrameWatcher::Look(const GameState& game, bool game_over, int seconds,
                              std::vector<std::string> action_lines) {
  FrameFacts facts;
  facts.number = ++frames_;
  facts.time_ms = Milliseconds(elapsed_seconds_);
  elapsed_seconds_ += seconds;
  facts.duration_ms = Milliseconds(elapsed_seconds_) - facts.time_ms;
  facts.level = static_cast<int>(std::lround(PartyLevel(game)));
  facts.opponent = OpponentName(game);
  facts.game_over = game_over;
  facts.action_lines = std::move(action_lines);
  return facts;
}

}  // namespace battle::record
