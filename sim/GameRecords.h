#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "play/GameOutcome.h"

namespace battle::sim {

// One line per game: comma-separated values under a header line, or one JSON
// object per line.
enum class RecordsFormat { kCsv, kJsonLines };

// The format a file's name asks for: ".csv" or ".jsonl" after at least one
// other character; empty for any other name.
std::optional<RecordsFormat> RecordsFormatOf(const std::string& path);

// The CSV header line, ending in a newline.
std::string RecordsHeader();

// Writes the line of game number game (played from seed) into line and
// returns its length, newline included; the line always fits in kRecordLine.
inline constexpr std::size_t kRecordLine = 1024;
std::size_t FormatRecord(RecordsFormat format, std::int64_t game, std::uint64_t seed,
                         const play::GameOutcome& outcome, char (&line)[kRecordLine]);

// Writes the records of games 0, 1, 2, ... to a stream in that order while
// threads hand them over in whatever order the games finish. Only the games
// that finish ahead of one still being played wait here, at most window of
// them: a thread whose game is further ahead than that waits until the
// writing catches up. So the memory stays the same however many games, and
// the lines are the same whatever the number of threads.
class RecordsWriter {
 public:
  // The lines number the games from first_game on, each with its seed from
  // base_seed and that number.
  RecordsWriter(std::FILE* stream, RecordsFormat format, std::uint64_t base_seed,
                std::size_t window, std::int64_t first_game = 0);
  // The header, for the formats that have one.
  void Begin();
  // From any thread: game (from 0, counted from first_game) has come to outcome. Every game from 0
  // on is handed over exactly once, and each by a thread that took it after all those before it
  // were taken.
  void Finished(std::int64_t game, const play::GameOutcome& outcome);

 private:
  void Write(std::int64_t game, const play::GameOutcome& outcome);

  std::FILE* stream_;
  RecordsFormat format_;
  std::uint64_t base_seed_;
  std::int64_t first_game_;
  std::mutex mutex_;
  std::condition_variable room_;
  // Game g waits in slot g % window until all before it are written.
  std::vector<play::GameOutcome> waiting_;
  std::vector<char> present_;
  std::int64_t next_ = 0;
};

}  // namespace battle::sim
