/*
 * Chooses where a game's random numbers come from: a generator started from the seed, or a file
 * that is read and parsed in full first. A null result means the file was refused and the reason
 * is already on stderr.
 */
#include "tools/ChosenRandom.h"

#include <cstdio>
#include <vector>

#include "tools/RandomFile.h"

namespace battle::sim {

std::unique_ptr<RandomSource> OpenChosenRandom(const std::optional<std::string>& random_file,
                                               std::uint64_t seed, std::size_t& numbers_in_file) {
  // Stays 0 for a seeded source and for a refused file; callers quote it when a file runs dry.
  numbers_in_file = 0;
  if (!random_file) return std::make_unique<SeededRandom>(seed);
  const std::string& path = *random_file;
  std::string contents;
  std::string problem;
  if (!ReadWholeFile(path, contents, problem)) {
    std::fprintf(stderr, "battle-sim: %s: %s\n", path.c_str(), problem.c_str());
    return nullptr;
  }
  RandomFileParse parsed = ParseRandomFile(contents);
  if (const auto* error = std::get_if<RandomFileError>(&parsed)) {
    std::fprintf(stderr, "battle-sim: %s:%zu: %s\n", path.c_str(), error->line,
                 error->reason.c_str());
    return nullptr;
  }
  const auto& numbers = std::get<std::vector<std::uint32_t>>(parsed);
  // The game's first step draws a number: an empty file could not even start it.
  if (numbers.empty()) {
    std::fprintf(stderr, "battle-sim: %s: holds no numbers\n", path.c_str());
    return nullptr;
  }
  std::vector<double> fractions;
  numbers_in_file = numbers.size();
  fractions.reserve(numbers_in_file);
  // Each whole number becomes a fraction from 0 up to but not including 1: 8388608 becomes 0.5.
  for (const std::uint32_t k : numbers) fractions.push_back(k * kFractionUnit);
  return std::make_unique<ScriptedRandom>(std::move(fractions));
}

}  // namespace battle::sim
