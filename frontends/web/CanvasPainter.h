#pragma once

#include <cstdint>
#include <vector>

#include "platform/TextGrid.h"

namespace battle {

// The 640 x 480 RGBA pixels of the canvas, painted from pages of the game.
// Only the band of text rows that changed since the last page is painted
// again: the browser then redraws that much of the canvas, not all of it.
class CanvasPainter {
 public:
  struct Band {
    // Pixel rows top to top + height changed (height 0: none).
    int top = 0;
    int height = 0;
  };

  CanvasPainter();
  Band Paint(const Page& page);
  // R, G, B, A bytes, row by row, as the canvas's ImageData holds them.
  const std::uint8_t* Bytes() const;

 private:
  std::vector<std::uint32_t> pixels_;
  Page shown_{};
  bool shown_once_ = false;
};

}  // namespace battle
