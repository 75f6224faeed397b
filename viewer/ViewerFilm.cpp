/*
 * Records a headless game into compact storage that can be read while it grows. PlayHeadless
 * reports moments and frames to the Recorder, which passes them to AddChapter and Add; these store
 * them under mutex_, and Add then wakes the waiters on grown_. Readers such as Since and PageAt
 * take the same mutex and so see whole frames. RecordAll closes the film by setting done_, and the
 * destructor asks a running worker to stop and joins it.
 */
#include "viewer/ViewerFilm.h"

#include <algorithm>
#include <csignal>
#include <cstring>

#include "play/HeadlessPlay.h"

namespace battle::viewer {
namespace {

// Rows of cells are compared as bytes: a cell is its two bytes, no padding.
static_assert(sizeof(TextGrid::Cell) == 2);
// A cell's index fits its 12 bits.
static_assert(TextGrid::kColumns * TextGrid::kRows <= 4096);

// The top bit of a run's three-byte head: one character byte follows for the whole run instead of
// one for each cell.
constexpr std::uint32_t kSameCharacter = 1U << 23;

// Applies the runs in bytes to the page.
void ApplyRuns(const std::uint8_t* bytes, const std::uint8_t* end, Page& page) {
  while (bytes < end) {
    // Undoes the packing in Add. Three cells from index 165 in colour 7 with different characters
    // have the head 0x3820a5, stored as a5 20 38: the low 12 bits give 165, the next seven give 2,
    // so length 3, and the next four give 7. Three character bytes follow.
    const std::uint32_t head =
        bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16);
    bytes += 3;
    const std::size_t first = head & 0xfff;
    const std::size_t length = ((head >> 12) & 0x7f) + 1;
    const auto color = static_cast<std::uint8_t>((head >> 19) & 0x0f);
    for (std::size_t cell = first; cell < first + length; ++cell) {
      page[cell].character = static_cast<char>(*bytes);
      page[cell].color = color;
      if ((head & kSameCharacter) == 0) ++bytes;
    }
    if ((head & kSameCharacter) != 0) ++bytes;
  }
}

bool SameCell(const TextGrid::Cell& a, const TextGrid::Cell& b) {
  return a.character == b.character && a.color == b.color;
}

}  // namespace

// Hears the game played: its chapters and every frame, until the film says
// stop.
class ViewerFilm::Recorder final : public play::PlayListener {
 public:
  explicit Recorder(ViewerFilm& film) : film_(film) {}

  void MomentReached(const Chapter& moment) override {
    if (play::IsChapter(moment)) film_.AddChapter(moment);
  }
  bool FrameReached(const play::FrameSeen& frame) override {
    film_.Add(frame.platform.Grid());
    // Add has released mutex_ by now, so the callback may call Since or PageAt on the film without
    // locking itself out.
    if (film_.between_slices_ && frame.number % kSliceFrames == 0) film_.between_slices_(film_);
    // Relaxed order is enough: the flag guards no other data, and what readers share goes through
    // mutex_.
    return !film_.stop_.load(std::memory_order_relaxed);
  }

 private:
  ViewerFilm& film_;
};

ViewerFilm ViewerFilm::Record(std::unique_ptr<RandomSource> random, std::int64_t max_frames) {
  return {std::move(random), max_frames, Where::kHere};
}

ViewerFilm ViewerFilm::RecordInBackground(std::unique_ptr<RandomSource> random,
                                          std::int64_t max_frames) {
  // The film is built straight in the caller's storage. It can be neither copied nor moved, and
  // the worker keeps its address.
  return {std::move(random), max_frames, Where::kOnAWorker};
}

ViewerFilm ViewerFilm::RecordInSlices(std::unique_ptr<RandomSource> random, std::int64_t max_frames,
                                      BetweenSlices between_slices) {
  return {std::move(random), max_frames, Where::kHere, std::move(between_slices)};
}

ViewerFilm::ViewerFilm(std::unique_ptr<RandomSource> random, std::int64_t max_frames, Where where,
                       BetweenSlices between_slices)
    : between_slices_(std::move(between_slices)) {
  if (where == Where::kHere) {
    RecordAll(std::move(random), max_frames);
    return;
  }
  // The worker takes no signals: they stay with the thread that shows the
  // film, whose display answers them.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  // A new thread inherits its creator's signal mask, so the signals are blocked before the worker
  // starts; blocking them inside it would leave a moment in which it could take one.
  const bool blocked = pthread_sigmask(SIG_BLOCK, &all, &before) == 0;
  worker_ = std::thread([this, max_frames, source = std::move(random)]() mutable {
    RecordAll(std::move(source), max_frames);
  });
  // The old mask was filled in only if the first call succeeded.
  if (blocked) pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ViewerFilm::~ViewerFilm() {
  // The recorder reads the flag after each frame, so the join waits for the frame in hand. It must
  // come before the members go, because the worker still writes to them.
  stop_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

void ViewerFilm::RecordAll(std::unique_ptr<RandomSource> random, std::int64_t max_frames) {
  Recorder recorder(*this);
  // The same play as play::PlayGame's, with the chapters heard as they come.
  const play::PlayResult result =
      play::PlayHeadless(std::move(random), play::Drawing::kBattleScreen,
                         play::PlayLimits{max_frames, false}, recorder);
  {
    // The results and done_ change under one lock, so whoever sees done_ finds the play complete.
    // The fields are copied one by one because AddChapter has already filled play_.chapters. Trim
    // belongs here, since no frame follows.
    const std::lock_guard lock(mutex_);
    play_.frames = result.frames;
    play_.ended = result.ended;
    play_.ran_out = result.ran_out;
    play_.endless = result.endless;
    play_.final_level = result.final_level;
    change_bytes_.Trim();
    changes_.Trim();
    done_ = true;
  }
  grown_.notify_all();
}

void ViewerFilm::AddChapter(const Chapter& chapter) {
  const std::lock_guard lock(mutex_);
  play_.chapters.push_back(chapter);
}

void ViewerFilm::Add(const TextGrid& grid) {
  const Page page = PageOf(grid);
  {
    const std::lock_guard lock(mutex_);
    if (frames_ % kKeyframeEvery == 0) {
      // Notes where the next frame's changes will start; PageAt reads from there.
      keyframes_.push_back(std::make_unique<Keyframe>(Keyframe{page, changes_.Size()}));
      // Keeps one entry per frame, so that change_bytes_ can be indexed by frame.
      change_bytes_.PushBack(0);
    } else {
      const std::size_t before = changes_.Size();
      constexpr auto kRow = static_cast<std::size_t>(TextGrid::kColumns);
      for (std::size_t start = 0; start < page.size(); start += kRow) {
        // Most rows stay as they were: a whole row is compared at once.
        if (std::memcmp(&page[start], &last_[start], kRow * sizeof(TextGrid::Cell)) == 0) continue;
        std::size_t cell = start;
        while (cell < start + kRow) {
          if (SameCell(page[cell], last_[cell])) {
            ++cell;
            continue;
          }
          // A run goes on over changed neighbours of one colour; an unchanged cell, another colour
          // or the end of the row closes it. Because runs stay within a row, the seven length bits
          // are enough for rows of up to 128 cells.
          const std::size_t first = cell;
          const std::uint8_t color = page[first].color & 0x0f;
          bool same_character = true;
          while (cell < start + kRow && !SameCell(page[cell], last_[cell]) &&
                 (page[cell].color & 0x0f) == color) {
            same_character = same_character && page[cell].character == page[first].character;
            ++cell;
          }
          const std::size_t length = cell - first;
          // A single cell takes four bytes in either form. Five equal cells take four bytes this
          // way instead of eight.
          same_character = same_character && length > 1;
          const std::uint32_t head =
              static_cast<std::uint32_t>(first) | static_cast<std::uint32_t>(length - 1) << 12 |
              std::uint32_t{color} << 19 | (same_character ? kSameCharacter : 0);
          changes_.PushBack(static_cast<std::uint8_t>(head & 0xff));
          changes_.PushBack(static_cast<std::uint8_t>((head >> 8) & 0xff));
          changes_.PushBack(static_cast<std::uint8_t>(head >> 16));
          for (std::size_t at = first; at < (same_character ? first + 1 : cell); ++at) {
            changes_.PushBack(static_cast<std::uint8_t>(page[at].character));
          }
        }
      }
      // Sixteen bits are enough: at worst each cell is a run of its own with four bytes, and 4096
      // cells then make 16384.
      change_bytes_.PushBack(static_cast<std::uint16_t>(changes_.Size() - before));
    }
    ++frames_;
  }
  // Needs no lock, as only the recording thread uses last_.
  last_ = page;
  grown_.notify_all();
}

ViewerFilm::SoFar ViewerFilm::Since(std::size_t known_chapters) const {
  const std::lock_guard lock(mutex_);
  SoFar so_far;
  so_far.frames = frames_;
  so_far.done = done_;
  so_far.ended = play_.ended;
  // A caller passes the number of chapters it already has and gets the rest: with 3 known of 5,
  // the fourth and fifth.
  if (known_chapters < play_.chapters.size()) {
    so_far.new_chapters.assign(play_.chapters.begin() + static_cast<std::ptrdiff_t>(known_chapters),
                               play_.chapters.end());
  }
  return so_far;
}

std::int64_t ViewerFilm::Frames() const {
  const std::lock_guard lock(mutex_);
  return frames_;
}

bool ViewerFilm::Done() const {
  const std::lock_guard lock(mutex_);
  return done_;
}

void ViewerFilm::WaitFor(std::int64_t frames) const {
  std::unique_lock lock(mutex_);
  // done_ ends the wait too, since a game may finish with fewer frames than asked for.
  grown_.wait(lock, [this, frames] { return done_ || frames_ >= frames; });
}

const GamePlay& ViewerFilm::Play() const {
  std::unique_lock lock(mutex_);
  // The reference is used after the lock is gone, which works because play_ no longer changes once
  // done_ is set. Calling this from between_slices would wait forever: the same thread has yet to
  // set done_.
  grown_.wait(lock, [this] { return done_; });
  return play_;
}

Page ViewerFilm::PageAt(std::int64_t frame) const {
  const std::lock_guard lock(mutex_);
  if (frames_ == 0) return Page{};
  const std::int64_t index = std::clamp<std::int64_t>(frame, 1, frames_) - 1;
  const std::int64_t key = index / kKeyframeEvery;
  const Keyframe& keyframe = *keyframes_[static_cast<std::size_t>(key)];
  Page page = keyframe.page;
  std::size_t bytes = 0;
  // Frames store their byte counts, not their offsets, so the counts after the keyframe are added
  // up. Frame 260 has index 259 and keyframe 1, which is index 256, so the counts at 257 to 259
  // give the length to read from first_byte.
  change_bytes_.ForEachRun(static_cast<std::size_t>(key * kKeyframeEvery + 1),
                           static_cast<std::size_t>(index + 1),
                           [&bytes](const std::uint16_t* counts, std::size_t count) {
                             for (std::size_t i = 0; i < count; ++i) bytes += counts[i];
                           });
  // The runs may cross from one block to the next: they are read from one
  // piece.
  std::vector<std::uint8_t> runs(bytes);
  std::size_t copied = 0;
  changes_.ForEachRun(keyframe.first_byte, keyframe.first_byte + bytes,
                      [&runs, &copied](const std::uint8_t* from, std::size_t count) {
                        std::memcpy(runs.data() + copied, from, count);
                        copied += count;
                      });
  ApplyRuns(runs.data(), runs.data() + runs.size(), page);
  return page;
}

std::size_t ViewerFilm::StoredBytes() const {
  const std::lock_guard lock(mutex_);
  return keyframes_.size() * sizeof(Keyframe) + keyframes_.capacity() * sizeof(keyframes_[0]) +
         change_bytes_.Bytes() + changes_.Bytes();
}

}  // namespace battle::viewer
