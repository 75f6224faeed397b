#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "game/GameState.h"
#include "game/WholeNumbers.h"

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
  for (int quarter = -4400; quarter <= 4400; ++quarter) with_neighbours(quarter / 4.0F);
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

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(WholeNumbers, FloorOfIsTheLibrarysFloorToTheLastBit) {
  std::vector<double> values;
  for (const float value : AwkwardFloats()) values.push_back(value);
  for (const double value :
       {0.0, -0.0, 4503599627370495.5, -4503599627370495.5, 4503599627370496.0, 9007199254740993.0,
        1e300, -1e300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    values.push_back(value);
    values.push_back(std::nextafter(value, 0.0));
  }
  for (const double value : values) {
    ASSERT_TRUE(SameBits(FloorOf(value), std::floor(value))) << value;
  }
  EXPECT_TRUE(std::isnan(FloorOf(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace battle
