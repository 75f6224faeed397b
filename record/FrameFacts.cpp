#include "record/FrameFacts.h"

#include <cmath>

#include "screen/OpponentNames.h"
#include "screen/ScreenLayout.h"

namespace battle::record {
namespace {

// Where the screen shows what a frame is about.
using namespace layout;
constexpr int kLastMessageColumn = kMessageEndColumn;

}  // namespace

std::int64_t FrameWatcher::Milliseconds(std::int64_t seconds) const {
  // Each time is rounded once, from the seconds so far: the rounding does
  // not add up over a long game.
  return std::llround(static_cast<double>(seconds * pause_ms_) / speed_);
}

FrameFacts FrameWatcher::Look(const GameState& game, const TextGrid& grid, bool game_over,
                              int seconds) {
  FrameFacts facts;
  facts.number = ++frames_;
  facts.time_ms = Milliseconds(elapsed_seconds_);
  elapsed_seconds_ += seconds;
  facts.duration_ms = Milliseconds(elapsed_seconds_) - facts.time_ms;
  facts.level = static_cast<int>(std::lround(PartyLevel(game)));
  facts.opponent = OpponentName(game);
  facts.game_over = game_over;

  // A line stays on the screen while a move strikes one hero after another,
  // and after the battle under its result: it is new only in the frame where
  // it changed, or in a new turn (a fresh roll) that printed it again.
  const bool new_turn = game.TurnRoll != turn_roll_ || game.EnemyActionRoll != enemy_action_roll_;
  turn_roll_ = game.TurnRoll;
  enemy_action_roll_ = game.EnemyActionRoll;
  messages_.resize(kLastMessageRow - kFirstMessageRow + 1);
  for (int row = kFirstMessageRow; row <= kLastMessageRow; ++row) {
    std::string line = RowText(grid, row, 1, kLastMessageColumn);
    std::string& before = messages_[static_cast<std::size_t>(row - kFirstMessageRow)];
    if (!line.empty() && (new_turn || line != before)) facts.action_lines.push_back(line);
    before = std::move(line);
  }
  return facts;
}

}  // namespace battle::record
