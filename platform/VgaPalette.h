#pragma once

#include <array>
#include <cstdint>

namespace battle {

struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The standard 16-colour VGA palette, indexed by text attribute 0 to 15.
inline constexpr std::array<RgbColor, 16> kVgaPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// The colour of an attribute as a 32-bit 0xAARRGGBB pixel, fully opaque. Only
// the low four bits of the attribute count.
constexpr std::uint32_t PixelOfAttribute(int attribute) {
  const RgbColor& color = kVgaPalette[static_cast<std::size_t>(attribute & 0x0F)];
  return 0xFF000000u | (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) |
         std::uint32_t{color.blue};
}

}  // namespace battle
