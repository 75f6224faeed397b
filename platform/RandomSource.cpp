#include "platform/RandomSource.h"

#include <chrono>

namespace battle {

std::uint64_t ClockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = static_cast<std::uint64_t>(now.count());
  // Spread the low, fast-changing bits over the whole seed (SplitMix64 finaliser).
  std::uint64_t z = ticks + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace battle
