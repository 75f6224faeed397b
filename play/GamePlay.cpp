/*
 * Plays one game through PlayHeadless and gathers what comes back into a GamePlay. A listener sits
 * in the play loop: moments that pass IsChapter go straight into the result's chapter list, and
 * the grid of each frame goes to the callback if there is one. The counts and flags are copied
 * over once the loop has returned.
 */
#include "play/GamePlay.h"

namespace battle::play {
namespace {

class ChapterKeeper final : public PlayListener {
 public:
  ChapterKeeper(std::vector<Moment>& chapters, const std::function<void(const TextGrid&)>& on_frame)
      : chapters_(chapters), on_frame_(on_frame) {}

  void MomentReached(const Moment& moment) override {
    if (IsChapter(moment)) chapters_.push_back(moment);
  }
  bool FrameReached(const FrameSeen& frame) override {
    if (on_frame_) on_frame_(frame.platform.Grid());
    return true;
  }

 private:
  std::vector<Moment>& chapters_;
  const std::function<void(const TextGrid&)>& on_frame_;
};

}  // namespace

GamePlay PlayGame(std::unique_ptr<RandomSource> random, const PlayLimits& limits,
                  const std::function<void(const TextGrid&)>& on_frame) {
  GamePlay play;
  // The keeper writes into play.chapters by reference, so play must outlive it.
  ChapterKeeper keeper(play.chapters, on_frame);
  // Only a film needs the pictures; the game decides the same without them.
  const Drawing drawing = on_frame ? Drawing::kBattleScreen : Drawing::kNoScreen;
  const PlayResult result = PlayHeadless(std::move(random), drawing, limits, keeper);
  play.frames = result.frames;
  play.ended = result.ended;
  play.ran_out = result.ran_out;
  play.endless = result.endless;
  play.final_level = result.final_level;
  return play;
}

}  // namespace battle::play
