#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/RandomSource.h"

namespace battle::sim {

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

  // The source for the platform, once. It must outlive the calls to Finish.
  std::unique_ptr<RandomSource> TakeSource();

  // After a run on the source: when the random file ended it (a bad line, a
  // failed read, or simply its last number used up), says so on stderr in one
  // line that ends with how far the run came (how_far, "after 12 frames").
  // ran_out is the platform's word that the source ran dry. Returns the exit
  // status the file owes: 2 when a line was refused or reading failed, else 0.
  int Finish(bool ran_out, const std::string& how_far) const;

 private:
  class FileSource;

  std::optional<std::string> path_;
  std::unique_ptr<RandomSource> source_;
  // The file's source, owned by source_ until it is taken, then by the platform.
  const FileSource* file_ = nullptr;
};

}  // namespace battle::sim
