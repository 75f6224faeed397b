#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/GameState.h"
#include "game/WholeNumbers.h"
#include "platform/RandomSource.h"

namespace battle {
namespace {

// Floats near every place where rounding or flooring could go wrong: each
// quarter from -1100 to 1100 and the floats just beside it, the edges of
// 2^22, 2^23 and 2^24 where the step grows to a half, a whole and two, and
// the tiny values on both sides of zero.
std::vector<float> AwkwardFloats() {
  std::vector<float> values;
  const auto with_neighbours = [&values](float value) {
    values.push_back(value);
    values.push_back(std::nextafter(value, -std::numeric_limits<float>::infinity()));
    values.push_back(std::nextafter(value, std::numeric_limits<float>::infinity()));
  };
  for (int quarter = -4400; quarter <= 4400; ++quarter)
    with_neighbours(static_cast<float>(quarter) / 4.0F);
  for (const float edge : {4194304.0F, 8388608.0F, 16777216.0F}) {
    for (int step = -8; step <= 8; ++step) {
      with_neighbours(edge + static_cast<float>(step) * 0.5F);
      with_neighbours(-edge + static_cast<float>(step) * 0.5F);
    }
  }
  with_neighbours(std::numeric_limits<float>::denorm_min());
  with_neighbours(-std::numeric_limits<float>::denorm_min());
  with_neighbours(1e18F);
  with_neighbours(-1e18F);
  return values;
}

TEST(WholeNumbers, SlotRoundsAsTheLibraryRounds) {
  for (const float value : AwkwardFloats()) {
    ASSERT_EQ(Slot(value), static_cast<std::size_t>(std::lround(value))) << value;
  }
}

// Every fraction the platforms hand out is a multiple of 2^-24 below 1: the
// floor of its product with each number the game uses (and far larger ones)
// is std::floor's, a zero +0 as floor gives it.
TEST(WholeNumbers, FloorOfFractionIsTheLibrarysFloor) {
  std::vector<double> fractions = {0, kFractionUnit, 0.5 - kFractionUnit, 0.5, 1 - kFractionUnit};
  for (std::uint32_t units = 1; units < (1U << 24); units += 4099) {
    fractions.push_back(units * kFractionUnit);
  }
  for (const double n : {0.0, 1.0, 2.0, 5.0, 100.0, 120.0, 9999.0, 5000.0, 3912.5, 1e6, 1e12}) {
    for (const double fraction : fractions) {
      const float floored = FloorOfFraction(fraction, n);
      ASSERT_EQ(floored, static_cast<float>(std::floor(fraction * n))) << fraction << " * " << n;
      ASSERT_FALSE(std::signbit(floored));
    }
  }
}

TEST(WholeNumbers, FloorDivideRoundsTowardsMinusInfinity) {
  for (std::int64_t a = -300; a <= 300; ++a) {
    for (const std::int64_t b : {1, 2, 5, 8, 10, 11, 21, 100}) {
      ASSERT_EQ(FloorDivide(a, b), static_cast<std::int64_t>(
                                       std::floor(static_cast<double>(a) / static_cast<double>(b))))
          << a << " / " << b;
    }
  }
}

}  // namespace
}  // namespace battle
