/*
 * Chooses where a game's random numbers come from, a file or a seeded generator, and reports
 * afterwards how the file ended. Open has to succeed first: it fills the source that TakeSource
 * then moves out to the caller. Reading through that source advances the same file object that
 * NumbersRead, Refused and Finish look at.
 */
#include "play/ChosenRandom.h"

#include <cstdio>

#include "platform/ShownText.h"
#include "play/RandomFile.h"

namespace battle::play {

namespace {

// Hands out the numbers of a random file as fractions, the first of them
// read ahead when it is opened.
class FileSource final : public RandomSource {
 public:
  FileSource(std::shared_ptr<RandomFile> file, std::uint32_t first)
      : file_(std::move(file)), first_(first) {}

  // The number read ahead comes out first and is then cleared, so a file holding 5 and 9 gives 5
  // and then 9, each times kFractionUnit. An empty result means either the end of the file or an
  // error; Finish tells the two apart.
  std::optional<double> Next() override {
    std::optional<std::uint32_t> number = first_;
    first_.reset();
    if (!number) number = file_->Numbers().Next();
    if (!number) return std::nullopt;
    return *number * kFractionUnit;
  }

 private:
  std::shared_ptr<RandomFile> file_;
  std::optional<std::uint32_t> first_;
};

// Says on stderr, in one line, why the random file at path was refused.
void SayRefused(const std::string& path, const RandomFileError& error, const std::string& suffix) {
  const std::string name = ShownFileName(path);
  if (error.line == 0) {
    std::fprintf(stderr, "battle-sim: %s: %s%s\n", name.c_str(), error.reason.c_str(),
                 suffix.c_str());
  } else {
    std::fprintf(stderr, "battle-sim: %s:%zu: %s%s\n", name.c_str(), error.line,
                 error.reason.c_str(), suffix.c_str());
  }
}

}  // namespace

ChosenRandom::ChosenRandom() = default;
ChosenRandom::~ChosenRandom() = default;

bool ChosenRandom::Open(const std::optional<std::string>& random_file, std::uint64_t seed) {
  path_ = random_file;
  if (!random_file) {
    source_ = std::make_unique<SeededRandom>(seed);
    return true;
  }
  std::string problem;
  std::shared_ptr<RandomFile> file = RandomFile::Open(*random_file, problem);
  if (!file) {
    SayRefused(*random_file, RandomFileError{0, problem}, "");
    return false;
  }
  const std::optional<std::uint32_t> first = file->Numbers().Next();
  if (!first) {
    // The game's first step draws a number: an empty file could not even start it.
    SayRefused(*random_file,
               file->Numbers().Error().value_or(RandomFileError{0, "holds no numbers"}), "");
    return false;
  }
  // Copied before the move below empties file; in the other order file_ would be null and Finish
  // would stay silent.
  file_ = file;
  source_ = std::make_unique<FileSource>(std::move(file), *first);
  return true;
}

// A second call returns null, while file_ stays for the report.
std::unique_ptr<RandomSource> ChosenRandom::TakeSource() { return std::move(source_); }

std::size_t ChosenRandom::NumbersRead() const { return file_ ? file_->Numbers().NumbersRead() : 0; }

bool ChosenRandom::Refused() const { return file_ && file_->Numbers().Error().has_value(); }

int ChosenRandom::Finish(bool ran_out, const std::string& how_far) const {
  if (file_ == nullptr || !ran_out) return 0;
  const RandomNumberReader& numbers = file_->Numbers();
  if (numbers.Error()) {
    SayRefused(*path_, *numbers.Error(), "; the run stopped " + how_far);
    return kBadUsageStatus;
  }
  std::fprintf(stderr,
               "battle-sim: %s: the game asked for more than its %s; the run "
               "stopped %s\n",
               ShownFileName(*path_).c_str(),
               Counted(static_cast<std::int64_t>(numbers.NumbersRead()), "random number").c_str(),
               how_far.c_str());
  return 0;
}

}  // namespace battle::play
