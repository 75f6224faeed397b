#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Twister64.h"

namespace battle {

// Every random fraction the platforms hand out is a multiple of 2^-24 in
// [0, 1): products with the game's whole numbers are then exact in double.
inline constexpr double kFractionUnit = 1.0 / 16777216.0;

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // The next fraction, or nothing when the source has run dry.
  virtual std::optional<double> Next() = 0;
};

// The project's own generator: 64-bit Mersenne Twister (the stream of
// std::mt19937_64), top 24 bits of each output as the fraction. The same seed
// gives the same stream on every build.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  void Reseed(std::uint64_t seed) { engine_.Seed(seed); }
  std::optional<double> Next() override { return NextFraction(); }
  double NextFraction() { return static_cast<double>(engine_() >> 40) * kFractionUnit; }

 private:
  Twister64 engine_;
};

// A fixed list of fractions, handed out in order; runs dry after the last.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> fractions) : fractions_(std::move(fractions)) {}
  std::optional<double> Next() override {
    if (next_ >= fractions_.size()) return std::nullopt;
    return fractions_[next_++];
  }
  std::size_t Used() const { return next_; }

 private:
  std::vector<double> fractions_;
  std::size_t next_ = 0;
};

// A seed from the time of day, at the clock's full sub-second resolution.
std::uint64_t ClockSeed();

}  // namespace battle
