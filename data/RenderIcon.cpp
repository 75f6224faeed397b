// render-icon OUT.png: draws the game's icon, 64 x 64 pixels, in the game's own
// font and palette: "VS" in bright white and brown on black, each glyph scaled
// by three, framed in green.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/Font8x16.h"
#include "platform/VgaPalette.h"

namespace {

constexpr int kSize = 64;
constexpr int kScale = 3;
constexpr int kFrame = 2;

using Image = std::vector<battle::RgbColor>;

void Fill(Image& image, int left, int top, int width, int height, battle::RgbColor color) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x)
      image[static_cast<std::size_t>(y * kSize + x)] = color;
  }
}

void DrawGlyph(Image& image, char character, int left, int top, int attribute) {
  const battle::Glyph* glyph = battle::GlyphFor(character);
  if (glyph == nullptr) return;
  const battle::RgbColor ink = battle::kVgaPalette[static_cast<std::size_t>(attribute)];
  for (int row = 0; row < battle::kGlyphHeight; ++row) {
    for (int column = 0; column < battle::kGlyphWidth; ++column) {
      if (((*glyph)[static_cast<std::size_t>(row)] & (0x80u >> column)) == 0) continue;
      Fill(image, left + column * kScale, top + row * kScale, kScale, kScale, ink);
    }
  }
}

Image DrawIcon() {
  Image image(kSize * kSize, battle::kVgaPalette[2]);
  Fill(image, kFrame, kFrame, kSize - 2 * kFrame, kSize - 2 * kFrame, battle::kVgaPalette[0]);
  // Two glyphs of 24 x 48 pixels, side by side in the middle.
  const int left = (kSize - 2 * battle::kGlyphWidth * kScale) / 2;
  const int top = (kSize - battle::kGlyphHeight * kScale) / 2;
  DrawGlyph(image, 'V', left, top, 15);
  DrawGlyph(image, 'S', left + battle::kGlyphWidth * kScale, top, 6);
  return image;
}

bool WritePng(const Image& image, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::array<png_byte, kSize * 3> row{};
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const battle::RgbColor& pixel = image[static_cast<std::size_t>(y * kSize + x)];
        row[static_cast<std::size_t>(x * 3)] = pixel.red;
        row[static_cast<std::size_t>(x * 3 + 1)] = pixel.green;
        row[static_cast<std::size_t>(x * 3 + 2)] = pixel.blue;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render-icon OUT.png\n", stderr);
    return 2;
  }
  if (!WritePng(DrawIcon(), argv[1])) {
    std::fprintf(stderr, "render-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
