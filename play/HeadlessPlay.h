#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "play/Moments.h"

namespace battle::play {

// How a game is drawn. Statistics need only the game's decisions, so they
// play against a view that draws nothing; the game decides the same. The
// spoken screen is the battle screen with its lines in words (SpokenView),
// handed to each frame.
enum class Drawing { kNoScreen, kBattleScreen, kSpokenScreen };

inline constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

struct PlayLimits {
  // No more frames than this are played.
  std::int64_t max_frames = kNoLimit;
  // Stop once the party can no longer lose (the game would never end).
  bool stop_when_endless = false;
  // No more battles than this are fought.
  std::int64_t max_battles = kNoLimit;
};

// One frame as the game reaches it.
struct FrameSeen {
  // Counted from 1, as --trace counts them.
  std::int64_t number = 0;
  HeadlessPlatform::FrameKind kind = HeadlessPlatform::FrameKind::kPause;
  // The grid as it stands, and the pauses so far.
  const HeadlessPlatform& platform;
  const GameState& game;
  // The frame's new lines in words, drawn on the spoken screen (SpokenView);
  // empty on the others.
  const std::vector<std::string>& spoken_lines;
};

// Hears a game played headless: its moments, and every frame.
class PlayListener {
 public:
  PlayListener() = default;
  PlayListener(const PlayListener&) = delete;
  PlayListener& operator=(const PlayListener&) = delete;
  virtual ~PlayListener() = default;

  // Each moment, when its frame is reached, before the frame itself; the end
  // comes last, once the play is over.
  virtual void MomentReached(const Moment& /*moment*/) {}
  // Every frame; false stops the game there (it winds down without further
  // frames).
  virtual bool FrameReached(const FrameSeen& /*frame*/) { return true; }
};

// What playing one game came to.
struct PlayResult {
  std::int64_t frames = 0;
  std::int64_t battles = 0;
  // One second per pause: the time a person watching would sit through.
  std::int64_t seconds = 0;
  // The game reached its closing prompt.
  bool ended = false;
  // A random file ran dry before the end.
  bool ran_out = false;
  // The party could no longer lose, and the limits said to stop there.
  bool endless = false;
  int final_level = 0;
};

// Plays the game whose random numbers come from random on the headless
// platform, from start-up on, battle by battle, until it ends, runs out of
// random numbers, reaches a limit or the listener stops it.
PlayResult PlayHeadless(std::unique_ptr<RandomSource> random, Drawing drawing,
                        const PlayLimits& limits, PlayListener& listener);

}  // namespace battle::play
