#include "record/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "platform/VgaPalette.h"

namespace battle::record {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* stream = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), stream));
}

// Every window colour has channels of 0, 85, 170 or 255: two bits each pick
// out its palette index.
constexpr std::size_t ColorKey(std::uint32_t pixel) {
  return (((pixel >> 22) & 3U) << 4) | (((pixel >> 14) & 3U) << 2) | ((pixel >> 6) & 3U);
}

constexpr std::array<std::uint8_t, 64> kIndexOfColor = [] {
  std::array<std::uint8_t, 64> index{};
  for (int attribute = 0; attribute < 16; ++attribute) {
    index[ColorKey(PixelOfAttribute(attribute))] = static_cast<std::uint8_t>(attribute);
  }
  return index;
}();

// Centiseconds, the GIF's unit of delay, rounded.
int Centiseconds(std::int64_t ms) { return static_cast<int>((ms + 5) / 10); }

}  // namespace

GifWriter::GifWriter(std::FILE* stream, const RecordingInfo& info, bool loop)
    : stream_(stream), pixels_(kPixels), shown_(kPixels), current_(kPixels) {
  gif_ = EGifOpen(stream_, WriteToStream, &error_);
  if (gif_ == nullptr) return;
  EGifSetGifVersion(gif_, true);
  std::array<GifColorType, 16> colors{};
  for (std::size_t index = 0; index < colors.size(); ++index) {
    colors[index] = {kVgaPalette[index].red, kVgaPalette[index].green, kVgaPalette[index].blue};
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
  RasteriseGrid(grid, std::span<std::uint32_t, kPixels>(pixels_.data(), kPixels));
  std::transform(pixels_.begin(), pixels_.end(), current_.begin(),
                 [](std::uint32_t pixel) { return kIndexOfColor[ColorKey(pixel)]; });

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
    for (int y = 0; y < kScreenHeight; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      const auto* now = current_.data() + row;
      const auto* before = shown_.data() + row;
      if (std::equal(now, now + kScreenWidth, before)) continue;
      top = std::min(top, y);
      bottom = y;
      int x = 0;
      while (now[x] == before[x]) ++x;
      left = std::min(left, x);
      x = kScreenWidth - 1;
      while (now[x] == before[x]) --x;
      right = std::max(right, x);
    }
    if (right < 0) left = top = right = bottom = 0;
  }
  first_ = false;

  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // Within the rectangle, pixels that did not change are written in a colour
  // the changed ones do not use, declared transparent: they show the frame
  // before, and their long runs pack well. (Without such a colour, as for the
  // first frame, every pixel is written as it is.)
  int transparent = NO_TRANSPARENT_COLOR;
  rectangle_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (!whole_page) {
    std::array<bool, 16> used{};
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
  auto* out = rectangle_.data();
  for (int y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = left; x <= right; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      *out++ = transparent != NO_TRANSPARENT_COLOR && current_[at] == shown_[at]
                   ? static_cast<std::uint8_t>(transparent)
                   : current_[at];
    }
  }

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
  shown_.swap(current_);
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
