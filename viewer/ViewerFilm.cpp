#include "viewer/ViewerFilm.h"

#include <algorithm>
#include <cstring>

namespace battle::viewer {
namespace {

// Rows of cells are compared as bytes: a cell is its two bytes, no padding.
static_assert(sizeof(TextGrid::Cell) == 2);

std::uint32_t PackChange(std::size_t index, const TextGrid::Cell& cell) {
  return static_cast<std::uint32_t>(index) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(cell.character)) << 12) |
         (static_cast<std::uint32_t>(cell.color & 0x0f) << 20);
}

void ApplyChange(std::uint32_t change, Page& page) {
  TextGrid::Cell& cell = page[change & 0xfff];
  cell.character = static_cast<char>((change >> 12) & 0xff);
  cell.color = static_cast<std::uint8_t>((change >> 20) & 0x0f);
}

}  // namespace

ViewerFilm ViewerFilm::Record(std::unique_ptr<RandomSource> random, std::int64_t max_frames) {
  ViewerFilm film;
  film.play_ = play::PlayGame(std::move(random), play::PlayLimits{max_frames, false},
                              [&film](const TextGrid& grid) { film.Add(grid); });
  film.keyframes_.shrink_to_fit();
  film.changes_.shrink_to_fit();
  film.change_start_.shrink_to_fit();
  return film;
}

void ViewerFilm::Add(const TextGrid& grid) {
  const Page page = PageOf(grid);
  const auto index = static_cast<std::int64_t>(change_start_.size()) - 1;
  if (index % kKeyframeEvery == 0) {
    keyframes_.push_back(page);
  } else {
    constexpr auto kRow = static_cast<std::size_t>(TextGrid::kColumns);
    for (std::size_t start = 0; start < page.size(); start += kRow) {
      // Most rows stay as they were: a whole row is compared at once.
      if (std::memcmp(&page[start], &last_[start], kRow * sizeof(TextGrid::Cell)) == 0) continue;
      for (std::size_t cell = start; cell < start + kRow; ++cell) {
        if (page[cell].character != last_[cell].character ||
            page[cell].color != last_[cell].color) {
          changes_.push_back(PackChange(cell, page[cell]));
        }
      }
    }
  }
  change_start_.push_back(static_cast<std::uint32_t>(changes_.size()));
  last_ = page;
}

Page ViewerFilm::PageAt(std::int64_t frame) const {
  if (Frames() == 0) return Page{};
  const std::int64_t index = std::clamp<std::int64_t>(frame, 1, Frames()) - 1;
  const std::int64_t key = index / kKeyframeEvery;
  Page page = keyframes_[static_cast<std::size_t>(key)];
  const auto from = change_start_[static_cast<std::size_t>(key * kKeyframeEvery + 1)];
  const auto to = change_start_[static_cast<std::size_t>(index + 1)];
  for (auto change = from; change < to; ++change) ApplyChange(changes_[change], page);
  return page;
}

std::size_t ViewerFilm::StoredBytes() const {
  return keyframes_.size() * sizeof(Page) + changes_.size() * sizeof(std::uint32_t) +
         change_start_.size() * sizeof(std::uint32_t);
}

}  // namespace battle::viewer
