#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Font8x16.h"
#include "platform/TextGrid.h"

namespace battle {

// The page the text grid is drawn on: 80 x 30 cells of 8 x 16 pixels.
inline constexpr int kScreenWidth = TextGrid::kColumns * kGlyphWidth;
inline constexpr int kScreenHeight = TextGrid::kRows * kGlyphHeight;

// Paints every cell of the grid into a 640 x 480 image of 0xAARRGGBB pixels,
// rows top to bottom, without padding. A blank cell is all black; any other
// cell is its glyph in its attribute's colour on black. A byte with no glyph is
// drawn as a hollow box.
// The glyph a cell of that character shows: the font's, or a box for a byte
// the font has none for.
const Glyph& ShownGlyph(char character);

void RasteriseGrid(const TextGrid& grid,
                   std::span<std::uint32_t, kScreenWidth * kScreenHeight> pixels);

// Paints the cells first_column to last_column of one row (1-based) into an
// image whose rows lie pitch pixels apart, top_left being the first cell's
// top-left pixel: a part of the page, the same pixels RasteriseGrid paints.
void RasteriseCells(const TextGrid& grid, int row, int first_column, int last_column,
                    std::uint32_t* top_left, std::ptrdiff_t pitch);

// Paints the cells first_column to last_column of one row (1-based) as one
// byte a pixel: index_of_attribute of the attribute (0 to 15) of its colour,
// black being attribute 0. The pixels RasteriseCells paints, by their
// colour's place in a palette.
void RasteriseCellIndices(const TextGrid& grid, int row, int first_column, int last_column,
                          const std::array<std::uint8_t, 16>& index_of_attribute,
                          std::uint8_t* top_left, std::ptrdiff_t pitch);

// The whole page for a page of cells kept apart from any grid, as
// RasteriseGrid paints a grid.
void RasterisePage(const Page& page, std::span<std::uint32_t, kScreenWidth * kScreenHeight> pixels);

}  // namespace battle
