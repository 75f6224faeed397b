#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screen/NumberToText.h"

namespace battle {
namespace {

struct Case {
  float value;
  const char* text;
};

TEST(NumberToText, FollowsTheNumberRules) {
  const Case cases[] = {
      // The worked examples of the number rule.
      {132, " 132"},
      {46.5f, " 46.5"},
      {-3, "-3"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {1234567, " 1234567"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {0.00000001f, " 1E-08"},
      // Zero, and the whole numbers the screen shows every round.
      {0, " 0"},
      {-0.0f, " 0"},
      {1, " 1"},
      {100, " 100"},
      {9999, " 9999"},
      {-20, "-20"},
      {9999999, " 9999999"},
      // Where plain notation gives way to E notation, on both sides.
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {123456.7f, " 123456.7"},
      {0.001234f, " .001234"},
      {1e20f, " 1E+20"},
      {-2.5e-12f, "-2.5E-12"},
      {1e-30f, " 1E-30"},
      {9.9999461e-41f, " 9.999946E-41"},
      // Seven digits, rounded to nearest.
      {3.14159265f, " 3.141593"},
      {0.1f, " .1"},
      {99999995904.0f, " 1E+11"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberToText(c.value), c.text) << "value " << c.value;
  }
}

TEST(NumberToText, NonFiniteValuesGiveText) {
  EXPECT_EQ(NumberToText(std::numeric_limits<float>::infinity()), " INF");
  EXPECT_EQ(NumberToText(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(NumberToText(std::nanf("")), " NaN");
}

}  // namespace
}  // namespace battle
