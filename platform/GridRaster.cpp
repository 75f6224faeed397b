#include "platform/GridRaster.h"

#include "platform/VgaPalette.h"

namespace battle {
namespace {

constexpr std::uint32_t kBlack = PixelOfAttribute(0);

// Stands in for any byte the font has no glyph for.
constexpr Glyph kMissingGlyph = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00};

}  // namespace

const Glyph& ShownGlyph(char character) {
  const Glyph* glyph = GlyphFor(character);
  return glyph != nullptr ? *glyph : kMissingGlyph;
}

namespace {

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

void RasterisePage(const Page& page,
                   std::span<std::uint32_t, kScreenWidth * kScreenHeight> pixels) {
  for (int row = 0; row < TextGrid::kRows; ++row) {
    for (int column = 0; column < TextGrid::kColumns; ++column) {
      const std::size_t offset =
          static_cast<std::size_t>(row * kGlyphHeight * kScreenWidth + column * kGlyphWidth);
      PaintCell(page[static_cast<std::size_t>(row * TextGrid::kColumns + column)],
                pixels.data() + offset, kScreenWidth);
    }
  }
}

}  // namespace battle
