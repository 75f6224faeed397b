#pragma once

#include <cstdint>
#include <vector>

namespace battle::data {

// Writes width x height pixels (0xAARRGGBB, rows from the top; alpha is
// dropped) to path as an RGB PNG without a time stamp. False when the file
// cannot be written whole.
bool WritePng(const std::vector<std::uint32_t>& image, int width, int height, const char* path);

}  // namespace battle::data
