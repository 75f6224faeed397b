#pragma once

#include <array>

#include "platform/VgaPalette.h"

namespace battle {

// The game's colours on a terminal, one mapping for every place that sends
// them: the terminal front-end through curses, the asciicast recorder as the
// codes themselves.

// How many colours a terminal can show, as far as the game's palette goes.
enum class ColorDepth {
  // No colours at all (vt100): the bright attributes in bold.
  kNone,
  // The 8 or 16 ANSI colours, whose shades the user's theme decides: each
  // attribute in its ANSI colour, the bright ones in bold.
  kAnsi,
  // The xterm 256 colours: the nearest colour of the fixed 6 x 6 x 6 cube.
  kCube,
  // Any RGB colour (the "-direct" terminal types): the exact colour.
  kDirect,
};

constexpr ColorDepth ColorDepthOf(bool has_colors, int colors) {
  if (!has_colors || colors < 8) return ColorDepth::kNone;
  // The direct-colour entries say colors#0x1000000 and take a packed
  // 0xRRGGBB colour number.
  if (colors >= 0x1000000) return ColorDepth::kDirect;
  if (colors >= 256) return ColorDepth::kCube;
  return ColorDepth::kAnsi;
}

// How a text attribute shows on a terminal: curses colour numbers (-1: none)
// and whether to add bold.
struct TerminalColor {
  int foreground = -1;
  int background = -1;
  bool bold = false;
};

namespace terminal_colors_detail {

// The levels of the 256-colour cube on each axis, and the index on an axis
// nearest to a value.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

constexpr int NearestCubeLevel(int value) {
  int best = 0;
  for (int index = 1; index < 6; ++index) {
    const int distance = value - kCubeLevels[static_cast<std::size_t>(index)];
    const int best_distance = value - kCubeLevels[static_cast<std::size_t>(best)];
    if (distance * distance < best_distance * best_distance) best = index;
  }
  return best;
}

// The cube is separable, so the nearest cube colour is the nearest level on
// each axis.
constexpr int NearestCubeColor(const RgbColor& color) {
  return 16 + 36 * NearestCubeLevel(color.red) + 6 * NearestCubeLevel(color.green) +
         NearestCubeLevel(color.blue);
}

// Direct-colour terminfo sends colour numbers 0 to 7 as the theme's ANSI
// colours, RGB for the rest; pure black (0) would be the theme's black, so it
// goes as RGB (1,0,0), the nearest that is sent as RGB, which no eye tells
// from black.
constexpr int DirectColor(const RgbColor& color) {
  const int packed = (color.red << 16) | (color.green << 8) | color.blue;
  return packed < 8 ? 0x010000 : packed;
}

}  // namespace terminal_colors_detail

// The colour of text attribute 0 to 15 (only the low four bits count) on a
// background of the game's black, for a terminal of that depth.
constexpr TerminalColor TerminalColorOf(int attribute, ColorDepth depth) {
  const int index = attribute & 0x0F;
  const RgbColor& rgb = kVgaPalette[static_cast<std::size_t>(index)];
  switch (depth) {
    case ColorDepth::kNone:
      return {-1, -1, index >= 8};
    case ColorDepth::kAnsi: {
      // Curses colour of each VGA base colour: VGA puts blue before red,
      // ANSI red before blue.
      constexpr std::array<int, 8> kAnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};
      return {kAnsiOfVga[static_cast<std::size_t>(index & 0x07)], 0, index >= 8};
    }
    case ColorDepth::kCube:
      return {terminal_colors_detail::NearestCubeColor(rgb),
              terminal_colors_detail::NearestCubeColor(kVgaPalette[0]), false};
    case ColorDepth::kDirect:
      return {terminal_colors_detail::DirectColor(rgb),
              terminal_colors_detail::DirectColor(kVgaPalette[0]), false};
  }
  return {};
}

static_assert(TerminalColorOf(6, ColorDepth::kCube).foreground == 130, "brown is cube colour 130");
static_assert(TerminalColorOf(15, ColorDepth::kCube).foreground == 231);
static_assert(TerminalColorOf(0, ColorDepth::kCube).background == 16);
static_assert(TerminalColorOf(14, ColorDepth::kDirect).foreground == 0xFFFF55);
static_assert(TerminalColorOf(12, ColorDepth::kAnsi).foreground == 1 &&
              TerminalColorOf(12, ColorDepth::kAnsi).bold);

}  // namespace battle
