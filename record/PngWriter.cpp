#include "record/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <span>

#include "platform/GridRaster.h"
#include "platform/VgaPalette.h"

namespace battle::record {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// The palette index (the text attribute) of a window pixel.
std::uint8_t IndexOf(std::uint32_t pixel) {
  for (int attribute = 0; attribute < 16; ++attribute) {
    if (PixelOfAttribute(attribute) == pixel) return static_cast<std::uint8_t>(attribute);
  }
  return 0;
}

// libpng's writes go to the stream; a failed one shows in the stream's error
// flag, which Finish reads.
void WriteToStream(png_structp png, png_bytep bytes, png_size_t count) {
  std::fwrite(bytes, 1, count, static_cast<std::FILE*>(png_get_io_ptr(png)));
}
void FlushStream(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

}  // namespace

PngWriter::PngWriter(std::FILE* stream, const RecordingInfo& info, int scale)
    : stream_(stream), comment_(info.title + ", recorded by " + MadeBy(info)), scale_(scale) {}

void PngWriter::Frame(const TextGrid& grid, const FrameFacts& /*facts*/) {
  std::vector<std::uint32_t> pixels(kPixels);
  RasteriseGrid(grid, std::span<std::uint32_t, kPixels>(pixels.data(), kPixels));
  indices_.resize(kPixels);
  std::transform(pixels.begin(), pixels.end(), indices_.begin(), IndexOf);
}

namespace {

// What the still is made of, prepared before libpng is called: the palette
// holds the colours the frame uses alone, in as few bits a pixel as they
// need (1, 2 or 4).
struct Still {
  const std::uint8_t* indices;
  int scale;
  const png_color* palette;
  int colors;
  int bits;
  char* comment;
  // Room for one row of the PNG.
  png_byte* row;
  std::size_t row_bytes;
};

// Writes the PNG. libpng reports an error by a long jump back here: nothing
// in this function has a destructor to skip.
bool WritePng(png_structp png, png_infop info, std::FILE* stream, const Still& still) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;  // NOLINT(cert-err52-cpp)
  const int width = kScreenWidth * still.scale;
  const int height = kScreenHeight * still.scale;
  png_set_write_fn(png, stream, WriteToStream, FlushStream);
  // Rows of a few colours in long runs pack best unfiltered, at the tightest
  // level.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               still.bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, still.palette, still.colors);
  std::array<char, 8> key = {"Comment"};
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = still.comment;
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source =
        still.indices + static_cast<std::size_t>(y / still.scale) * kScreenWidth;
    std::fill(still.row, still.row + still.row_bytes, 0);
    // 8 / bits pixels a byte, the leftmost in the highest bits.
    const int per_byte = 8 / still.bits;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index = source[x / still.scale];
      const int shift = 8 - still.bits * (x % per_byte + 1);
      still.row[static_cast<std::size_t>(x / per_byte)] |= static_cast<png_byte>(index << shift);
    }
    png_write_row(png, still.row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool PngWriter::Finish(const RecordingEnd& /*end*/, std::string& error) {
  if (indices_.empty()) {
    error = "no frame to show";
    return false;
  }
  // The colours in use, each given its place in the palette.
  std::array<int, 16> place{};
  place.fill(-1);
  std::array<png_color, 16> palette{};
  int colors = 0;
  for (std::uint8_t& index : indices_) {
    if (place[index] < 0) {
      const RgbColor& color = kVgaPalette[index];
      palette[static_cast<std::size_t>(colors)] = {color.red, color.green, color.blue};
      place[index] = colors++;
    }
    index = static_cast<std::uint8_t>(place[index]);
  }
  const int bits = colors <= 2 ? 1 : colors <= 4 ? 2 : 4;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const int per_byte = 8 / bits;
  std::vector<png_byte> row(static_cast<std::size_t>(kScreenWidth * scale_ + per_byte - 1) /
                            static_cast<std::size_t>(per_byte));
  const bool written = info != nullptr && WritePng(png, info, stream_,
                                                   {indices_.data(), scale_, palette.data(), colors,
                                                    bits, comment_.data(), row.data(), row.size()});
  png_destroy_write_struct(&png, &info);
  if (!written) error = "cannot write the PNG";
  return written && std::ferror(stream_) == 0;
}

}  // namespace battle::record
