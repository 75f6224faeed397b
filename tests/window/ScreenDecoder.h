#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TextGrid.h"

namespace battle::e2e {

// One cell of a picture of the game's page, read back into text.
struct DecodedCell {
  // The character whose glyph the cell shows: ' ' for an all-black cell,
  // kUnreadable when the cell matches no glyph or no single palette colour.
  char character = ' ';
  // The palette attribute of the cell's lit pixels; 0 for a blank cell.
  int color = 0;
  // Why the cell could not be read; empty when it could.
  std::string problem;
};

inline constexpr char kUnreadable = '?';

// A 640 x 480 picture of the page as 0xRRGGBB pixels, rows top to bottom.
struct PagePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Reads the cell at (row, column), both from 1: every lit pixel must have
// one colour of the 16-colour palette and the lit pixels must form exactly
// the font's glyph of one printable character; every other pixel is black.
DecodedCell DecodeCell(const PagePicture& picture, int row, int column);

// Reads a binary PPM (P6, maxval 255). On failure returns false and sets
// problem.
bool ReadPpm(const std::string& path, PagePicture& picture, std::string& problem);

}  // namespace battle::e2e
