#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/RandomSource.h"

namespace battle::sim {

// The random numbers of one chosen game: the fractions of a random file when
// one is named, else the generator started from seed. A random file is read
// and checked in full, and must hold at least one number; when it is refused,
// the reason goes to stderr in one line and the result is nullptr.
// numbers_in_file is how many the file holds.
std::unique_ptr<RandomSource> OpenChosenRandom(const std::optional<std::string>& random_file,
                                               std::uint64_t seed, std::size_t& numbers_in_file);

}  // namespace battle::sim
