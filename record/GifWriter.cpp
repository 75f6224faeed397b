#include "record/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "platform/VgaPalette.h"

namespace battle::record {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* stream = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), stream));
}

constexpr int kPaletteSize = 16;
// A span of unchanged pixels of one colour at least this long is written
// transparent, a shorter one in its colour (see ChoosePixels).
constexpr std::size_t kLongSpan = 48;

// The window's colours in the palette, by attribute, those the battle screen
// shows most first: black, white, brown and green. A frame is compressed in
// as few bits a pixel as its largest index needs (2 at least), so that most
// take 2 bits.
constexpr std::array<std::uint8_t, kPaletteSize> kAttributeOfIndex = {0, 15, 6, 2,  1,  3,  4,  5,
                                                                      7, 8,  9, 10, 11, 12, 13, 14};
constexpr std::array<std::uint8_t, kPaletteSize> IndexOfAttribute() {
  std::array<std::uint8_t, kPaletteSize> index{};
  for (std::size_t at = 0; at < kPaletteSize; ++at) {
    index[kAttributeOfIndex[at]] = static_cast<std::uint8_t>(at);
  }
  return index;
}
constexpr std::array<std::uint8_t, kPaletteSize> kIndexOfAttribute = IndexOfAttribute();

// The bits a pixel of a frame whose largest palette index is largest.
int BitsFor(int largest) {
  return std::max(2, static_cast<int>(std::bit_width(static_cast<unsigned>(largest))));
}

// Centiseconds, the GIF's unit of delay, rounded.
int Centiseconds(std::int64_t ms) { return static_cast<int>((ms + 5) / 10); }

}  // namespace

GifWriter::GifWriter(std::FILE* stream, const RecordingInfo& info, bool loop)
    : stream_(stream), shown_(kPixels), current_(kPixels) {
  gif_ = EGifOpen(stream_, WriteToStream, &error_);
  if (gif_ == nullptr) return;
  EGifSetGifVersion(gif_, true);
  std::array<GifColorType, 16> colors{};
  for (std::size_t index = 0; index < colors.size(); ++index) {
    const RgbColor& color = kVgaPalette[kAttributeOfIndex[index]];
    colors[index] = {color.red, color.green, color.blue};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
  if (map == nullptr) {
    Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    return;
  }
  const bool described =
      EGifPutScreenDesc(gif_, kScreenWidth, kScreenHeight, 4, 0, map) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!described) {
    Fail(gif_->Error);
    return;
  }
  // The looping extension must come first, right after the palette: an
  // application block "NETSCAPE2.0" whose sub-block 1 holds the number of
  // repeats, 0 for ever.
  if (loop) {
    static constexpr char kApplication[] = "NETSCAPE2.0";
    static constexpr std::array<GifByteType, 3> kForEver = {1, 0, 0};
    std::array<GifByteType, 11> application{};
    std::copy_n(kApplication, application.size(), application.begin());
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, static_cast<int>(application.size()), application.data()) ==
            GIF_ERROR ||
        EGifPutExtensionBlock(gif_, static_cast<int>(kForEver.size()), kForEver.data()) ==
            GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
      Fail(gif_->Error);
      return;
    }
  }
  const std::string comment = info.title + ", recorded by " + MadeBy(info);
  if (EGifPutComment(gif_, comment.c_str()) == GIF_ERROR) Fail(gif_->Error);
}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, &error_);
}

bool GifWriter::Fail(int code) {
  if (error_ == 0) error_ = code == 0 ? E_GIF_ERR_WRITE_FAILED : code;
  return false;
}

void GifWriter::Frame(const TextGrid& grid, const FrameFacts& facts) {
  if (gif_ == nullptr || error_ != 0) return;
  const Page& cells = shown_cells_;
  // The rows and columns of cells that changed (1-based); all of them first.
  int first_row = 1;
  int last_row = TextGrid::kRows;
  int first_column = 1;
  int last_column = TextGrid::kColumns;
  if (!first_) {
    first_row = TextGrid::kRows + 1;
    last_row = 0;
    first_column = TextGrid::kColumns + 1;
    last_column = 0;
    for (int row = 1; row <= TextGrid::kRows; ++row) {
      const TextGrid::Cell* now = &grid.At(row, 1);
      const TextGrid::Cell* before =
          &cells[static_cast<std::size_t>((row - 1) * TextGrid::kColumns)];
      if (std::memcmp(now, before, TextGrid::kColumns * sizeof(TextGrid::Cell)) == 0) continue;
      first_row = std::min(first_row, row);
      last_row = row;
      int column = 0;
      while (std::memcmp(&now[column], &before[column], sizeof(TextGrid::Cell)) == 0) ++column;
      first_column = std::min(first_column, column + 1);
      column = TextGrid::kColumns - 1;
      while (std::memcmp(&now[column], &before[column], sizeof(TextGrid::Cell)) == 0) --column;
      last_column = std::max(last_column, column + 1);
    }
  }
  std::vector<std::uint8_t>& painted = first_ ? shown_ : current_;
  for (int row = first_row; row <= last_row; ++row) {
    const std::size_t at = static_cast<std::size_t>((row - 1) * kGlyphHeight * kScreenWidth +
                                                    (first_column - 1) * kGlyphWidth);
    RasteriseCellIndices(grid, row, first_column, last_column, kIndexOfAttribute,
                         painted.data() + at, kScreenWidth);
    std::copy_n(
        &grid.At(row, first_column), last_column - first_column + 1,
        &shown_cells_[static_cast<std::size_t>((row - 1) * TextGrid::kColumns + first_column - 1)]);
  }

  // The smallest rectangle holding every pixel that changed; the whole page
  // first. An unchanged frame still stores one pixel, to keep its delay.
  int left = 0;
  int top = 0;
  int right = kScreenWidth - 1;
  int bottom = kScreenHeight - 1;
  const bool whole_page = first_;
  if (!whole_page) {
    left = kScreenWidth;
    top = kScreenHeight;
    right = -1;
    bottom = -1;
    const int cells_left = (first_column - 1) * kGlyphWidth;
    const int cells_right = last_column * kGlyphWidth - 1;
    for (int y = (first_row - 1) * kGlyphHeight; y < last_row * kGlyphHeight; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      const auto* now = current_.data() + row;
      const auto* before = shown_.data() + row;
      if (std::equal(now + cells_left, now + cells_right + 1, before + cells_left)) continue;
      top = std::min(top, y);
      bottom = y;
      int x = cells_left;
      while (now[x] == before[x]) ++x;
      left = std::min(left, x);
      x = cells_right;
      while (now[x] == before[x]) --x;
      right = std::max(right, x);
    }
    if (right < 0) left = top = right = bottom = 0;
  }
  first_ = false;

  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // Within the rectangle, pixels that did not change may be written in a
  // colour the changed ones do not use, declared transparent: they show the
  // frame before. (Without such a colour, as for the first frame, every
  // pixel is written as it is.)
  int transparent = NO_TRANSPARENT_COLOR;
  if (!whole_page) {
    std::array<bool, kPaletteSize> used{};
    for (int y = top; y <= bottom; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      for (int x = left; x <= right; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x);
        if (current_[at] != shown_[at]) used[current_[at]] = true;
      }
    }
    const auto unused = std::find(used.begin(), used.end(), false);
    if (unused != used.end()) transparent = static_cast<int>(unused - used.begin());
  }
  if (whole_page) {
    rectangle_ = shown_;
  } else {
    ChoosePixels(left, top, width, height, transparent);
  }
  // giflib compresses a frame in as many bits a pixel as the palette it is
  // drawn from has; told the fewest its largest index needs, it starts with
  // shorter codes.
  gif_->SColorMap->BitsPerPixel = BitsFor(*std::max_element(rectangle_.begin(), rectangle_.end()));

  const int delay = Centiseconds(facts.time_ms + facts.duration_ms) - Centiseconds(facts.time_ms);
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, std::clamp(delay, 0, 65535), transparent};
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) == GIF_ERROR ||
      EGifPutImageDesc(gif_, left, top, width, height, false, nullptr) == GIF_ERROR ||
      EGifPutLine(gif_, rectangle_.data(), static_cast<int>(rectangle_.size())) == GIF_ERROR) {
    Fail(gif_->Error);
    return;
  }
  if (whole_page) {
    // Outside the cells painted anew, the page now is the page shown.
    current_ = shown_;
    return;
  }
  // The page as shown from now on: the cells that changed, painted anew.
  for (int y = (first_row - 1) * kGlyphHeight; y < last_row * kGlyphHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth +
                           static_cast<std::size_t>((first_column - 1) * kGlyphWidth);
    std::copy_n(current_.data() + at, (last_column - first_column + 1) * kGlyphWidth,
                shown_.data() + at);
  }
}

void GifWriter::ChoosePixels(int left, int top, int width, int height, int transparent) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  rectangle_.resize(count);
  unchanged_.resize(count);
  std::uint8_t* out = rectangle_.data();
  std::uint8_t* same = unchanged_.data();
  for (int y = top; y < top + height; ++y) {
    const std::size_t row =
        static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(left);
    const std::uint8_t* now = current_.data() + row;
    const std::uint8_t* before = shown_.data() + row;
    for (int x = 0; x < width; ++x) *same++ = now[x] == before[x] ? 1 : 0;
    out = std::copy_n(now, width, out);
  }
  if (transparent == NO_TRANSPARENT_COLOR) return;
  // Taken in the order the compressor reads them, the unchanged pixels form
  // spans between the changed ones. A span of two colours or more is
  // written transparent: one run where there were several. So is a long
  // span of one colour, which then joins the transparent around it. A short
  // span of one colour keeps its colour, and so stays part of the changed
  // text it lies in, whose strings recur.
  const auto see_through = static_cast<std::uint8_t>(transparent);
  std::size_t start = 0;
  while (start < count) {
    if (unchanged_[start] == 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    bool one_colour = true;
    while (end < count && unchanged_[end] != 0) {
      one_colour = one_colour && rectangle_[end] == rectangle_[start];
      ++end;
    }
    if (!one_colour || end - start >= kLongSpan) {
      std::fill(rectangle_.begin() + static_cast<std::ptrdiff_t>(start),
                rectangle_.begin() + static_cast<std::ptrdiff_t>(end), see_through);
    }
    start = end;
  }
}

bool GifWriter::Finish(const RecordingEnd& /*end*/, std::string& error) {
  if (gif_ != nullptr && error_ == 0) {
    const int closed = EGifCloseFile(gif_, &error_);
    gif_ = nullptr;
    if (closed == GIF_ERROR) Fail(error_);
  }
  if (gif_ == nullptr && error_ == 0) return true;
  const char* reason = GifErrorString(error_);
  error = reason != nullptr ? reason : "cannot write the GIF";
  return false;
}

}  // namespace battle::record
