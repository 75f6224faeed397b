// render-icon DIR: writes the game's icon, as the window shows it
// (platform/Icon.h), in every size it is installed in, as the hicolor theme
// lays them out: DIR/16x16/apps/battle.png and so on, PNG files without a
// time stamp.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Icon.h"

namespace {

bool WritePng(const std::vector<std::uint32_t>& image, int size, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(size) * 3);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t pixel = image[static_cast<std::size_t>(y * size + x)];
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
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render-icon DIR\n", stderr);
    return 2;
  }
  for (const int size : battle::kIconSizes) {
    std::string side = std::to_string(size);
    side += "x" + side;
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / side / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "battle.png").string();
    if (error || !WritePng(battle::DrawIcon(size), size, path.c_str())) {
      std::fprintf(stderr, "render-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
