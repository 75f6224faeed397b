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

// std::floor, value for value, without the library call that a build for the
// base x86-64 makes of it: a double of magnitude 2^52 or more (or not finite)
// is whole already; below that, the value cut towards zero is one too high
// for a negative value with a fraction. A zero keeps its sign.
inline double FloorOf(double value) {
  constexpr double kAllWhole = 4503599627370496.0;  // 2^52
  if (!(std::fabs(value) < kAllWhole) || value == 0) return value;
  const auto cut = static_cast<double>(static_cast<std::int64_t>(value));
  return cut > value ? cut - 1 : cut;
}

// floor(r * n) for a random fraction r. The platforms hand out multiples of
// 2^-24, so the product is exact in double for every n the game uses.
inline float FloorOfFraction(double fraction, double n) {
  return static_cast<float>(FloorOf(fraction * n));
}

}  // namespace battle
