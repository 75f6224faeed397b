#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RandomSource.h"
#include "platform/TextGrid.h"
#include "play/GamePlay.h"
#include "viewer/ViewerDisplay.h"

namespace battle::viewer {

// A film's chapters are the moments of its game that are chapters
// (play::IsChapter).
using Chapter = play::Moment;
using play::GamePlay;
using play::MomentTitle;

// Every frame of one game, held compactly: a whole page every kKeyframeEvery
// frames and the cells that changed in between, so that any frame is rebuilt
// from at most kKeyframeEvery - 1 small changes.
class ViewerFilm {
 public:
  static constexpr std::int64_t kKeyframeEvery = 64;

  // Records the whole game (up to max_frames).
  static ViewerFilm Record(std::unique_ptr<RandomSource> random, std::int64_t max_frames);

  std::int64_t Frames() const { return play_.frames; }
  const GamePlay& Play() const { return play_; }
  // Frame 1 to Frames().
  Page PageAt(std::int64_t frame) const;
  // The bytes the frames take.
  std::size_t StoredBytes() const;

 private:
  void Add(const TextGrid& grid);

  GamePlay play_;
  std::vector<Page> keyframes_;
  // Per frame, where its changes start in changes_; one more at the end.
  std::vector<std::uint32_t> change_start_{0};
  // A changed cell: its index in the page (12 bits), character (8 bits) and
  // colour (4 bits).
  std::vector<std::uint32_t> changes_;
  Page last_{};
};

}  // namespace battle::viewer
