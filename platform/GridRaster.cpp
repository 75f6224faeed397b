/*
 * Turns character cells into pixels for a whole grid, a run of cells in one row, or a separate
 * page. The 32-bit routines all go through PaintCell, which tests the glyph bit by bit;
 * RasteriseCellIndices writes one byte a pixel and builds each eight-pixel row in one step from a
 * mask table. Both take their shapes from ShownGlyph, so a byte without a glyph looks the same in
 * either form.
 */
#include "platform/GridRaster.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/VgaPalette.h"

namespace battle {
namespace {

constexpr std::uint32_t kBlack = PixelOfAttribute(0);

// Stands in for any byte the font has no glyph for.
constexpr Glyph kMissingGlyph = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00};

}  // namespace

// The result refers to one of two constant tables, so it stays valid and the caller has nothing to
// free.
const Glyph& ShownGlyph(char character) {
  const Glyph* glyph = GlyphFor(character);
  return glyph != nullptr ? *glyph : kMissingGlyph;
}

namespace {

// pitch counts pixels, not bytes, as it is added to a 32-bit pointer. All 8 x 16 pixels are
// written, so nothing drawn there before shows through.
void PaintCell(const TextGrid::Cell& cell, std::uint32_t* top_left, std::ptrdiff_t pitch) {
  const Glyph* glyph = &ShownGlyph(cell.character);
  const std::uint32_t ink = cell.IsBlank() ? kBlack : PixelOfAttribute(cell.color);
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::uint32_t* pixel = top_left + y * pitch;
    const unsigned bits = cell.IsBlank() ? 0u : (*glyph)[static_cast<std::size_t>(y)];
    for (int x = 0; x < kGlyphWidth; ++x) {
      pixel[x] = (bits & (0x80u >> x)) != 0 ? ink : kBlack;
    }
  }
}

}  // namespace

void RasteriseGrid(const TextGrid& grid,
                   std::span<std::uint32_t, kScreenWidth * kScreenHeight> pixels) {
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      // Grid cells count from 1, pixels from 0: row 2, column 3 starts at 1 * 16 * 640 + 2 * 8 =
      // 10256.
      const std::size_t offset = static_cast<std::size_t>((row - 1) * kGlyphHeight * kScreenWidth +
                                                          (column - 1) * kGlyphWidth);
      PaintCell(grid.At(row, column), pixels.data() + offset, kScreenWidth);
    }
  }
}

void RasteriseCells(const TextGrid& grid, int row, int first_column, int last_column,
                    std::uint32_t* top_left, std::ptrdiff_t pitch) {
  for (int column = first_column; column <= last_column; ++column) {
    PaintCell(grid.At(row, column), top_left + (column - first_column) * kGlyphWidth, pitch);
  }
}

namespace {

// Every glyph row's eight pixels as bytes of 0xFF (ink) or 0 (black), first
// pixel in the lowest byte.
constexpr std::array<std::uint64_t, 256> kInkMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned x = 0; x < 8; ++x) {
      // Bit 7 goes to the lowest byte: glyph row 0x81 gives 0xFF000000000000FF.
      if ((bits & (0x80u >> x)) != 0) masks[bits] |= std::uint64_t{0xFF} << (8 * x);
    }
  }
  return masks;
}();

}  // namespace

void RasteriseCellIndices(const TextGrid& grid, int row, int first_column, int last_column,
                          const std::array<std::uint8_t, 16>& index_of_attribute,
                          std::uint8_t* top_left, std::ptrdiff_t pitch) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  const std::uint8_t black = index_of_attribute[0];
  // The memcpy below puts the lowest byte first only on a little-endian machine, and that byte has
  // to be the leftmost pixel.
  static_assert(kGlyphWidth == 8 && std::endian::native == std::endian::little);
  for (int column = first_column; column <= last_column; ++column) {
    const TextGrid::Cell& cell = grid.At(row, column);
    std::uint8_t* cell_top_left = top_left + (column - first_column) * kGlyphWidth;
    if (cell.IsBlank()) {
      for (int y = 0; y < kGlyphHeight; ++y) {
        std::memset(cell_top_left + y * pitch, black, kGlyphWidth);
      }
      continue;
    }
    const Glyph& glyph = ShownGlyph(cell.character);
    // The product repeats the index in all eight bytes without a carry, as it is at most 255: 5
    // becomes 0x0505050505050505.
    const std::uint64_t ink = kEveryByte * index_of_attribute[cell.color & 0x0Fu];
    const std::uint64_t paper = kEveryByte * black;
    for (int y = 0; y < kGlyphHeight; ++y) {
      const std::uint64_t mask = kInkMasks[glyph[static_cast<std::size_t>(y)]];
      const std::uint64_t pixels = (mask & ink) | (~mask & paper);
      std::memcpy(cell_top_left + y * pitch, &pixels, sizeof pixels);
    }
  }
}

void RasterisePage(const Page& page,
                   std::span<std::uint32_t, kScreenWidth * kScreenHeight> pixels) {
  for (int row = 0; row < TextGrid::kRows; ++row) {
    for (int column = 0; column < TextGrid::kColumns; ++column) {
      const std::size_t offset =
          static_cast<std::size_t>(row * kGlyphHeight * kScreenWidth + column * kGlyphWidth);
      // A page is indexed from 0, row after row: row 1, column 3 is cell 83.
      PaintCell(page[static_cast<std::size_t>(row * TextGrid::kColumns + column)],
                pixels.data() + offset, kScreenWidth);
    }
  }
}

}  // namespace battle
