#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace battle {

// The 64-bit Mersenne Twister, value for value the stream of
// std::mt19937_64 from the same seed, made for speed: the state is renewed a
// whole block at a time by straight-line loops the compiler turns into vector
// code (the library's twist branches on a random bit for every word), and the
// block is tempered in one pass too. A draw is then a load and an index.
class Twister64 {
 public:
  static constexpr std::size_t kWords = 312;

  explicit Twister64(std::uint64_t seed) { Seed(seed); }

  // As std::mt19937_64::seed: the state from seed, the first block still to
  // come.
  void Seed(std::uint64_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < kWords; ++i) {
      const std::uint64_t previous = state_[i - 1];
      state_[i] = kSeedFactor * (previous ^ (previous >> 62)) + i;
    }
    next_ = kWords;
  }

  // The next 64-bit output.
  std::uint64_t operator()() {
    if (next_ == kWords) Renew();
    return block_[next_++];
  }

 private:
  static constexpr std::size_t kShift = 156;
  static constexpr std::uint64_t kSeedFactor = 6364136223846793005ULL;
  static constexpr std::uint64_t kMatrix = 0xb5026f5aa96619e9ULL;
  static constexpr std::uint64_t kUpper = ~std::uint64_t{0} << 31;
  static constexpr std::uint64_t kLower = ~kUpper;

  // Word i of the new state from the old word i, the word after it and the
  // word kShift further on: the bit that decides whether the matrix is added
  // becomes a mask, so that every word is the same few instructions.
  static std::uint64_t Twisted(std::uint64_t word, std::uint64_t after, std::uint64_t further) {
    const std::uint64_t joined = (word & kUpper) | (after & kLower);
    return further ^ (joined >> 1) ^ ((std::uint64_t{0} - (joined & 1)) & kMatrix);
  }

  static std::uint64_t Tempered(std::uint64_t word) {
    word ^= (word >> 29) & 0x5555555555555555ULL;
    word ^= (word << 17) & 0x71d67fffeda60000ULL;
    word ^= (word << 37) & 0xfff7eee000000000ULL;
    return word ^ (word >> 43);
  }

  // The words are renewed in order, each from words not yet renewed but the
  // ones kShift behind it, which the first loop has already renewed: the three
  // loops never read a word the same loop writes.
  void Renew() {
    for (std::size_t i = 0; i < kWords - kShift; ++i) {
      state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift]);
    }
    for (std::size_t i = kWords - kShift; i < kWords - 1; ++i) {
      state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift - kWords]);
    }
    state_[kWords - 1] = Twisted(state_[kWords - 1], state_[0], state_[kShift - 1]);
    for (std::size_t i = 0; i < kWords; ++i) block_[i] = Tempered(state_[i]);
    next_ = 0;
  }

  std::array<std::uint64_t, kWords> state_{};
  std::array<std::uint64_t, kWords> block_{};
  std::size_t next_ = kWords;
};

}  // namespace battle
