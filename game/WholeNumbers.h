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
  return (a < 0 && a % b != 0) ? quotient - 1 : quotient;
}

// floor(x) of a product x of the game's that is never negative: a random
// fraction in [0, 1) times a number the game keeps at 0 or more (a level, an
// attack, a spread, a count of slots), or an attack times such a fraction.
// For such an x, far below 2^63, cutting towards zero is the floor, with no
// library call and no branch, and a zero stays +0 as floor leaves it.
inline std::int64_t FloorOfProduct(double product) { return static_cast<std::int64_t>(product); }

// floor(r * n) for a random fraction r and n >= 0. The platforms hand out
// multiples of 2^-24, so the product is exact in double for every n the game
// uses.
inline float FloorOfFraction(double fraction, double n) {
  return static_cast<float>(FloorOfProduct(fraction * n));
}

}  // namespace battle
