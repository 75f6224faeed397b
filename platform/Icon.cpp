/*
 * Draws the icon into a square pixel buffer, from the outside in: a green square, a black field
 * that leaves the frame, then the two letters. InkedBox measures the letters' visible part first,
 * so that scaling and centring go by the ink and not by the blank edges of the glyph cells.
 */
#include "platform/Icon.h"

#include <algorithm>

#include "platform/Font8x16.h"
#include "platform/VgaPalette.h"

namespace battle {
namespace {

constexpr int kBlack = 0;
constexpr int kGreen = 2;
constexpr int kBrown = 6;
constexpr int kBrightWhite = 15;
constexpr char kLetters[] = {'V', 'S'};
constexpr int kLetterAttributes[] = {kBrightWhite, kBrown};

// The inked part of the two glyphs side by side: every glyph leaves blank
// rows above and below, and a blank column at the edges.
struct Box {
  // The limits start inside out, so the first inked pixel replaces all four.
  int left = kGlyphWidth * 2;
  int top = kGlyphHeight;
  int right = -1;
  int bottom = -1;
};

Box InkedBox() {
  Box box;
  for (int letter = 0; letter < 2; ++letter) {
    const Glyph& glyph = *GlyphFor(kLetters[letter]);
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) == 0) continue;
        const int x = letter * kGlyphWidth + column;
        box = {std::min(box.left, x), std::min(box.top, row), std::max(box.right, x),
               std::max(box.bottom, row)};
      }
    }
  }
  return box;
}

}  // namespace

std::vector<std::uint32_t> DrawIcon(int size) {
  const auto index = [size](int x, int y) { return static_cast<std::size_t>(y * size + x); };
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size),
                                    PixelOfAttribute(kGreen));
  // The frame is a thirty-second of the side, at least a pixel; the letters
  // keep as much again from it.
  const int frame = std::max(1, size / 32);
  for (int y = frame; y < size - frame; ++y) {
    for (int x = frame; x < size - frame; ++x) pixels[index(x, y)] = PixelOfAttribute(kBlack);
  }
  const Box box = InkedBox();
  const int inked_width = box.right - box.left + 1;
  const int inked_height = box.bottom - box.top + 1;
  const int room = size - 4 * frame;
  // A box 14 wide and 10 high in a 64-pixel icon has frame 2, room 56 and scale min(4, 5) = 4. At
  // least 1 keeps the divisions below valid when the letters outgrow the room.
  const int scale = std::max(1, std::min(room / inked_width, room / inked_height));
  // Subtracting the scaled blank edge makes this the origin of the glyph cell, not of the ink; it
  // may be negative.
  const int left = (size - inked_width * scale) / 2 - box.left * scale;
  const int top = (size - inked_height * scale) / 2 - box.top * scale;
  for (int letter = 0; letter < 2; ++letter) {
    const Glyph& glyph = *GlyphFor(kLetters[letter]);
    const std::uint32_t ink = PixelOfAttribute(kLetterAttributes[letter]);
    // Clipping to the field keeps oversized letters off the frame, and starting no higher than top
    // keeps row from going negative.
    for (int y = std::max(top, frame); y < std::min(top + kGlyphHeight * scale, size - frame);
         ++y) {
      const int row = (y - top) / scale;
      for (int x = frame; x < size - frame; ++x) {
        const int column = (x - left) / scale - letter * kGlyphWidth;
        // Division rounds toward zero, so a pixel just left of the origin would yield column 0; x
        // < left rules it out.
        if (x < left || column < 0 || column >= kGlyphWidth) continue;
        if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) != 0)
          pixels[index(x, y)] = ink;
      }
    }
  }
  return pixels;
}

}  // namespace battle
