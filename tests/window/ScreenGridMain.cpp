// screen-grid SHOT.ppm [FRAME]: reads a screenshot of the game's 640 x 480
// page back into its 80 x 30 grid of characters and colours. Without FRAME it
// prints the grid as battle-sim --trace prints a frame (30 text rows, then 30
// colour rows: '.' for a blank cell, else the hex digit of the attribute).
// With FRAME, a file holding one such frame (its "frame" header line may stay),
// it compares the two cell by cell and lists the cells that differ.
// Exit status: 0 same, 1 different, 2 unreadable input.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenDecoder.h"
#include "platform/GridRaster.h"

namespace {

using battle::TextGrid;
using battle::e2e::DecodedCell;

constexpr int kMismatchesShown = 12;

char ColorDigit(const DecodedCell& cell) {
  if (cell.character == battle::e2e::kUnreadable && !cell.problem.empty()) return '!';
  if (cell.character == ' ') return '.';
  return "0123456789abcdef"[cell.color & 0xF];
}

// The 60 row lines of a trace frame, or an empty list when the file holds none.
std::vector<std::string> ReadFrame(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (lines.empty() && line.rfind("frame ", 0) == 0) continue;
    lines.push_back(line);
  }
  const bool whole = lines.size() == 2 * TextGrid::kRows &&
                     std::all_of(lines.begin(), lines.end(), [](const std::string& row) {
                       return row.size() == TextGrid::kColumns;
                     });
  return whole ? lines : std::vector<std::string>{};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: screen-grid SHOT.ppm [FRAME]\n");
    return 2;
  }
  battle::e2e::PagePicture picture;
  std::string problem;
  if (!battle::e2e::ReadPpm(argv[1], picture, problem)) {
    std::fprintf(stderr, "screen-grid: %s\n", problem.c_str());
    return 2;
  }
  if (picture.width != battle::kScreenWidth || picture.height != battle::kScreenHeight) {
    std::fprintf(stderr, "screen-grid: the picture is %dx%d, not %dx%d\n", picture.width,
                 picture.height, battle::kScreenWidth, battle::kScreenHeight);
    return 1;
  }
  std::vector<std::string> text(TextGrid::kRows, std::string(TextGrid::kColumns, ' '));
  std::vector<std::string> colors(TextGrid::kRows, std::string(TextGrid::kColumns, '.'));
  std::vector<std::vector<DecodedCell>> cells(TextGrid::kRows);
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      DecodedCell cell = battle::e2e::DecodeCell(picture, row, column);
      text[row - 1][column - 1] = cell.character;
      colors[row - 1][column - 1] = ColorDigit(cell);
      cells[row - 1].push_back(std::move(cell));
    }
  }
  if (argc == 2) {
    for (const std::string& row : text) std::printf("%s\n", row.c_str());
    for (const std::string& row : colors) std::printf("%s\n", row.c_str());
    return 0;
  }

  const std::vector<std::string> expected = ReadFrame(argv[2]);
  if (expected.empty()) {
    std::fprintf(stderr, "screen-grid: %s holds no frame of 60 rows of 80 cells\n", argv[2]);
    return 2;
  }
  int mismatches = 0;
  for (int row = 0; row < TextGrid::kRows; ++row) {
    for (int column = 0; column < TextGrid::kColumns; ++column) {
      const char want_char = expected[row][column];
      const char want_color = expected[TextGrid::kRows + row][column];
      if (text[row][column] == want_char && colors[row][column] == want_color) continue;
      if (++mismatches > kMismatchesShown) continue;
      const DecodedCell& cell = cells[row][column];
      std::fprintf(stderr,
                   "row %d column %d: the screen shows '%c' in colour %c, the frame has '%c' in "
                   "colour %c%s%s\n",
                   row + 1, column + 1, cell.character, colors[row][column], want_char, want_color,
                   cell.problem.empty() ? "" : ": ", cell.problem.c_str());
    }
  }
  if (mismatches > kMismatchesShown) {
    std::fprintf(stderr, "... %d cells differ in all\n", mismatches);
  }
  return mismatches == 0 ? 0 : 1;
}
