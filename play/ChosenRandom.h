#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/RandomSource.h"

namespace battle::play {

// The exit status of a refused command line or input file.
inline constexpr int kBadUsageStatus = 2;

class RandomFile;

// The random numbers of one chosen game: the fractions of a random file when
// one is named, else the generator started from seed; and, after the run,
// what became of the file.
class ChosenRandom {
 public:
  ChosenRandom();
  ~ChosenRandom();
  ChosenRandom(const ChosenRandom&) = delete;
  ChosenRandom& operator=(const ChosenRandom&) = delete;

  // Opens the random file, if one is named, and reads its first number: a
  // file that cannot be opened, holds no numbers or starts with a bad line is
  // refused here, before the game starts. Every later line is read and
  // checked only when the game asks for its number. Returns false when the
  // file is refused, with the reason on stderr in one line.
  bool Open(const std::optional<std::string>& random_file, std::uint64_t seed);

  // The source for the platform, once.
  std::unique_ptr<RandomSource> TakeSource();

  // How many numbers the random file has handed out so far (0 without one).
  std::size_t NumbersRead() const;
  // Whether the random file stopped the run at a refused line or a failed
  // read, rather than by running dry.
  bool Refused() const;

  // After a run on the source: when the random file ended it (a bad line, a
  // failed read, or simply its last number used up), says so on stderr in one
  // line that ends with how far the run came (how_far, "after 12 frames").
  // ran_out is the platform's word that the source ran dry. Returns the exit
  // status the file owes: 2 when a line was refused or reading failed, else 0.
  int Finish(bool ran_out, const std::string& how_far) const;

 private:
  std::optional<std::string> path_;
  std::unique_ptr<RandomSource> source_;
  // The random file, shared with the source, so that what became of it can
  // be told after the platform that used the source has gone.
  std::shared_ptr<RandomFile> file_;
};

}  // namespace battle::play
