#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// Equal-sized blocks of T, so that growing never copies what is held (a
// vector's doubling would hold the old and the new copy at once). The last
// block is cut to size once nothing more comes.
template <typename T, std::size_t kPerBlock>
class BlockList {
 public:
  std::size_t Size() const { return size_; }
  void PushBack(T value) {
    if (size_ % kPerBlock == 0) blocks_.push_back(std::make_unique<T[]>(kPerBlock));
    blocks_.back()[size_ % kPerBlock] = value;
    ++size_;
  }
  T operator[](std::size_t index) const { return blocks_[index / kPerBlock][index % kPerBlock]; }
  // Calls visit(first, count) on each run of the items from..to that lies
  // in one block.
  template <typename Visit>
  void ForEachRun(std::size_t from, std::size_t to, const Visit& visit) const {
    while (from < to) {
      const std::size_t offset = from % kPerBlock;
      const std::size_t count = std::min(to - from, kPerBlock - offset);
      visit(&blocks_[from / kPerBlock][offset], count);
      from += count;
    }
  }
  // Once nothing more comes: the last block holds only what it uses.
  void Trim() {
    const std::size_t used = size_ % kPerBlock;
    if (trimmed_ || used == 0) return;
    auto cut = std::make_unique<T[]>(used);
    for (std::size_t i = 0; i < used; ++i) cut[i] = blocks_.back()[i];
    blocks_.back() = std::move(cut);
    trimmed_ = true;
  }
  std::size_t Bytes() const {
    const std::size_t held = trimmed_ ? size_ : blocks_.size() * kPerBlock;
    return held * sizeof(T) + blocks_.capacity() * sizeof(blocks_[0]);
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
  bool trimmed_ = false;
};

// Every frame of one game, held compactly: a whole page every kKeyframeEvery
// frames and the cells that changed in between, as runs of neighbours in a
// row that share a colour, so that any frame is rebuilt from at most
// kKeyframeEvery - 1 small changes.
//
// A film is recorded at once (Record), on a worker thread of its own
// (RecordInBackground) or in slices on this thread (RecordInSlices), to be
// shown while it grows: every call is safe from any thread while the
// recording goes on, and sees the frames recorded so far. The film stops its
// recording when it goes.
class ViewerFilm {
 public:
  static constexpr std::int64_t kKeyframeEvery = 256;

  // The whole game (up to max_frames), recorded before this returns.
  static ViewerFilm Record(std::unique_ptr<RandomSource> random, std::int64_t max_frames);
  // The game recorded on a worker thread from now on.
  static ViewerFilm RecordInBackground(std::unique_ptr<RandomSource> random,
                                       std::int64_t max_frames);
  // The game recorded on this thread, a slice of kSliceFrames frames at a
  // time, between_slices seeing the film after each: a program of one thread
  // (the web page) shows it meanwhile. The film is whole when this returns.
  static constexpr std::int64_t kSliceFrames = 100;
  using BetweenSlices = std::function<void(const ViewerFilm&)>;
  static ViewerFilm RecordInSlices(std::unique_ptr<RandomSource> random, std::int64_t max_frames,
                                   BetweenSlices between_slices);

  ViewerFilm(const ViewerFilm&) = delete;
  ViewerFilm& operator=(const ViewerFilm&) = delete;
  ~ViewerFilm();

  // What has been recorded: the frames, the chapters after the first
  // known_chapters of them, whether the recording is over and, once it is,
  // whether the game ended.
  struct SoFar {
    std::int64_t frames = 0;
    std::vector<Chapter> new_chapters;
    bool done = false;
    bool ended = false;
  };
  SoFar Since(std::size_t known_chapters) const;
  // The frames recorded so far.
  std::int64_t Frames() const;
  bool Done() const;
  // Waits until at least frames are recorded or the recording is over.
  void WaitFor(std::int64_t frames) const;
  // The whole play, once the recording is over (this waits for it).
  const GamePlay& Play() const;
  // Frame 1 to Frames().
  Page PageAt(std::int64_t frame) const;
  // The bytes the frames take.
  std::size_t StoredBytes() const;

 private:
  class Recorder;
  enum class Where { kHere, kOnAWorker };
  ViewerFilm(std::unique_ptr<RandomSource> random, std::int64_t max_frames, Where where,
             BetweenSlices between_slices = {});
  void RecordAll(std::unique_ptr<RandomSource> random, std::int64_t max_frames);
  void Add(const TextGrid& grid);
  void AddChapter(const Chapter& chapter);

  mutable std::mutex mutex_;
  mutable std::condition_variable grown_;
  // Under mutex_: the play (its chapters as they come, the rest at the end),
  // the frames so far and the frames themselves.
  GamePlay play_;
  std::int64_t frames_ = 0;
  bool done_ = false;
  struct Keyframe {
    Page page;
    // Where the changes of the frames after it start in changes_.
    std::uint64_t first_byte;
  };
  std::vector<std::unique_ptr<Keyframe>> keyframes_;
  // Per frame, the bytes its changes take in changes_ (none for a keyframe).
  BlockList<std::uint16_t, 8192> change_bytes_;
  // Each frame's runs of changed cells, one after the other. A run is three
  // bytes, low bits first: the index of its first cell in the page (12
  // bits), its length less one (7 bits), its colour (4 bits) and whether
  // every cell has the same character (1 bit); then that character, or each
  // cell's.
  BlockList<std::uint8_t, 16384> changes_;
  // The recorder's own: the page before, and whether to stop.
  BetweenSlices between_slices_;
  Page last_{};
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace battle::viewer
