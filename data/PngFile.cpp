/*
 * Encodes packed 32-bit pixels as an 8-bit RGB PNG with libpng, converting one row at a time, and
 * ends success and failure alike in one cleanup path.
 */
#include "data/PngFile.h"

#include <png.h>

#include <cstdio>

namespace battle::data {

bool WritePng(const std::vector<std::uint32_t>& image, int width, int height, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // On an error in the calls below libpng jumps back here and setjmp returns non-zero: the block
  // is skipped with written still false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = image[static_cast<std::size_t>(y * width + x)];
        // 0xFF336699 gives the bytes 0x33, 0x66 and 0x99, as each cast keeps the low eight bits.
        row[static_cast<std::size_t>(x * 3)] = static_cast<png_byte>(pixel >> 16);
        row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<png_byte>(pixel >> 8);
        row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<png_byte>(pixel);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose stands first so that the file is closed after a failure too; its result counts because
  // buffered bytes may fail to be written only now.
  return std::fclose(file) == 0 && written;
}

}  // namespace battle::data
