#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/RandomSource.h"
#include "platform/Twister64.h"

namespace battle {
namespace {

// Many seeds, each well past two blocks of the state, and past the seams of
// the twist's three loops: value for value the library's stream.
TEST(Twister64, GivesTheStreamOfTheLibrarysMersenneTwister) {
  constexpr std::size_t kDraws = 5 * Twister64::kWords + 7;
  std::uint64_t seed_maker = 0x243f6a8885a308d3ULL;
  for (int round = 0; round < 200; ++round) {
    // The seeds of the ends as well as scattered ones.
    const std::uint64_t seed = round == 0 ? 0 : round == 1 ? ~std::uint64_t{0} : seed_maker;
    seed_maker = seed_maker * 6364136223846793005ULL + 1442695040888963407ULL;
    std::mt19937_64 library(seed);
    Twister64 ours(seed);
    for (std::size_t draw = 0; draw < kDraws; ++draw) {
      ASSERT_EQ(ours(), library()) << "seed " << seed << ", draw " << draw;
    }
  }
}

TEST(Twister64, ReseedingStartsTheStreamOver) {
  Twister64 ours(1);
  for (int draw = 0; draw < 500; ++draw) ours();
  ours.Seed(99);
  std::mt19937_64 library(99);
  for (int draw = 0; draw < 700; ++draw) ASSERT_EQ(ours(), library()) << "draw " << draw;

  SeededRandom source(5);
  for (int draw = 0; draw < 400; ++draw) source.NextFraction();
  source.Reseed(7);
  std::mt19937_64 fractions(7);
  for (int draw = 0; draw < 400; ++draw) {
    ASSERT_EQ(source.NextFraction(), static_cast<double>(fractions() >> 40) * kFractionUnit);
  }
}

}  // namespace
}  // namespace battle
