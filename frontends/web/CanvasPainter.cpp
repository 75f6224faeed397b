/*
 * Turns a page of text cells into canvas pixels and reports which pixel rows changed. Paint
 * compares the page with the one from the call before and spans the differing rows with one band.
 * Just that band is put into canvas byte order, so a caller should copy only its rows from
 * Bytes().
 */
#include "frontends/web/CanvasPainter.h"

#include <algorithm>
#include <span>

#include "platform/GridRaster.h"

namespace battle {

CanvasPainter::CanvasPainter() : pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

CanvasPainter::Band CanvasPainter::Paint(const Page& page) {
  constexpr auto kRow = static_cast<std::size_t>(TextGrid::kColumns);
  // These starting values mean "no row differs": the height below then clamps to 0. If rows 3 and
  // 5 differ, the band covers rows 3 to 5, the unchanged row 4 included.
  int first_row = TextGrid::kRows + 1;
  int last_row = 0;
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    const std::size_t start = static_cast<std::size_t>(row - 1) * kRow;
    const bool same =
        shown_once_ && std::equal(&page[start], &page[start] + kRow, &shown_[start],
                                  [](const TextGrid::Cell& a, const TextGrid::Cell& b) {
                                    return a.character == b.character && a.color == b.color;
                                  });
    if (!same) {
      first_row = std::min(first_row, row);
      last_row = row;
    }
  }
  shown_ = page;
  shown_once_ = true;
  Band band;
  band.top = (first_row - 1) * kGlyphHeight;
  band.height = std::max(0, last_row - first_row + 1) * kGlyphHeight;
  if (band.height > 0) {
    RasterisePage(page, std::span<std::uint32_t, kScreenWidth * kScreenHeight>(pixels_));
    // 0xAARRGGBB words to the R, G, B, A bytes of the canvas: little-endian
    // memory wants 0xAABBGGRR.
    const auto changed =
        std::span(pixels_).subspan(static_cast<std::size_t>(band.top) * kScreenWidth,
                                   static_cast<std::size_t>(band.height) * kScreenWidth);
    for (std::uint32_t& pixel : changed) {
      // Swaps red and blue, leaving alpha and green in place: 0xFF112233 becomes 0xFF332211,
      // stored as 11 22 33 FF.
      pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
    }
  }
  return band;
}

const std::uint8_t* CanvasPainter::Bytes() const {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<const std::uint8_t*>(pixels_.data());
}

}  // namespace battle
