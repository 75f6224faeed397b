// trace-raster: reads battle-sim --trace frames on stdin and writes, for each,
// the window's 640 x 480 page as the window paints it (RasteriseGrid), as raw
// RGB bytes rows top to bottom, on stdout. Exit status 2 for a frame it cannot
// read.

#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "platform/GridRaster.h"

namespace {

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

}  // namespace

int main() {
  using battle::TextGrid;
  constexpr std::size_t kPixels =
      static_cast<std::size_t>(battle::kScreenWidth) * battle::kScreenHeight;
  std::vector<std::uint32_t> pixels(kPixels);
  std::vector<unsigned char> rgb(kPixels * 3);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("frame ", 0) != 0) {
      std::cerr << "trace-raster: not a frame header: " << line << '\n';
      return 2;
    }
    std::vector<std::string> rows(2 * TextGrid::kRows);
    for (std::string& row : rows) {
      if (!std::getline(std::cin, row) || row.size() != TextGrid::kColumns) {
        std::cerr << "trace-raster: a short frame after " << line << '\n';
        return 2;
      }
    }
    // Cell by cell; the one cell whose writing would scroll the page is
    // never drawn by the game.
    TextGrid grid;
    for (int row = 1; row <= TextGrid::kRows; ++row) {
      for (int column = 1; column <= TextGrid::kColumns; ++column) {
        const char character =
            rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
        const char colour = rows[static_cast<std::size_t>(TextGrid::kRows + row - 1)]
                                [static_cast<std::size_t>(column - 1)];
        if (character == ' ') continue;
        if (row == TextGrid::kLastScrollRow && column == TextGrid::kColumns) {
          std::cerr << "trace-raster: cannot place a character at row 29, column 80\n";
          return 2;
        }
        grid.MoveCursor(row, column);
        grid.SetTextColor(HexValue(colour));
        grid.PrintText(std::string(1, character));
      }
    }
    battle::RasteriseGrid(grid, std::span<std::uint32_t, kPixels>(pixels.data(), kPixels));
    for (std::size_t index = 0; index < kPixels; ++index) {
      rgb[3 * index] = static_cast<unsigned char>(pixels[index] >> 16);
      rgb[3 * index + 1] = static_cast<unsigned char>(pixels[index] >> 8);
      rgb[3 * index + 2] = static_cast<unsigned char>(pixels[index]);
    }
    if (std::fwrite(rgb.data(), 1, rgb.size(), stdout) != rgb.size()) return 1;
  }
  return 0;
}
