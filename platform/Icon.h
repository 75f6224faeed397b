#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace battle {

// The sizes the game's icon is installed in, in pixels a side.
inline constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};
// The one the window shows in its title bar and the task switcher.
inline constexpr int kWindowIconSize = 64;

// The game's icon in its own font and palette: "VS" in bright white and brown
// on black, scaled by the largest whole factor that fits, framed in green.
// size x size pixels, row by row from the top, each an opaque 0xAARRGGBB.
std::vector<std::uint32_t> DrawIcon(int size);

}  // namespace battle
