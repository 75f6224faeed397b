#pragma once

#include <cmath>
#include <cstdint>

#include "game/GameState.h"

namespace battle {

// The game stores whole numbers in floats; every fraction it forms is floored
// exactly, in integers, rather than through a product that may land a hair
// below a whole number.

inline std::int64_t Whole(float value) { return static_cast<std::int64_t>(value); }

// floor(a / b) for b > 0, towards minus infinity.
inline std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}

// floor(r * n) for a random fraction r. The platforms hand out multiples of
// 2^-24, so the product is exact in double for every n the game uses.
inline float FloorOfFraction(double fraction, double n) {
  return static_cast<float>(std::floor(fraction * n));
}

}  // namespace battle
