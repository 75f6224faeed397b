#pragma once

#include <array>
#include <cstdint>

namespace battle {

// The window's fixed-width font: one 8 x 16 bitmap for each printable ASCII
// character, 0x20 (space) to 0x7E (tilde). A glyph is 16 rows, top row first;
// in each row bit 7 is the leftmost pixel.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kFirstGlyph = 0x20;
inline constexpr int kLastGlyph = 0x7E;
inline constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;

using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// Generated from GNU Unifont by scripts/generate-font.sh.
extern const std::array<Glyph, kGlyphCount> kFont8x16;

// The glyph of a printable character; nullptr for any other byte.
inline const Glyph* GlyphFor(char character) {
  const int code = static_cast<unsigned char>(character);
  if (code < kFirstGlyph || code > kLastGlyph) return nullptr;
  return &kFont8x16[code - kFirstGlyph];
}

}  // namespace battle
