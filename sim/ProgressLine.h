#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace battle::sim {

// What --games shows while it plays: "1200 of 2000 games played, 60%, about
// 8 s left", the time left estimated from the pace so far; "done in ..." once
// every game is played.
std::string ProgressLine(std::int64_t finished, std::int64_t games,
                         std::chrono::steady_clock::duration elapsed);

// While it lives, a stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) ends the
// line that a progress line left open on stderr before it does what it did
// before (the handler that was there, or the default action): the line stays
// in sight, and whatever comes next starts on a line of its own. For one
// object at a time, made and gone on the main thread.
class EndLineOnStop {
 public:
  EndLineOnStop();
  ~EndLineOnStop();
  EndLineOnStop(const EndLineOnStop&) = delete;
  EndLineOnStop& operator=(const EndLineOnStop&) = delete;
};

// Shows ProgressLine on stderr, rewritten in place five times a second, while
// the games are played, when stderr is a terminal (nothing otherwise); the
// last line, "done in ...", stays when the object goes. Played counts the
// games finished, from any thread.
class GamesProgress {
 public:
  explicit GamesProgress(std::int64_t games);
  ~GamesProgress();
  GamesProgress(const GamesProgress&) = delete;
  GamesProgress& operator=(const GamesProgress&) = delete;

  std::atomic<std::int64_t>& Played() { return played_; }

 private:
  std::int64_t games_;
  std::atomic<std::int64_t> played_{0};
  std::atomic<bool> done_{false};
  std::optional<EndLineOnStop> end_line_;
  std::jthread shower_;
};

// What --record shows while it records a whole game: "recording frame 500 of
// 1406, about 3 s left", the time left from the pace so far. When the total
// is only a bound (frame 100000 or --to, a game from a random file that is
// not read twice), "recording frame 500 of at most 100000".
std::string RecordingLine(std::int64_t frame, std::int64_t total, bool total_known,
                          std::chrono::steady_clock::duration elapsed);

// A span of time as a person reads it: "8 s", "3 min 05 s", "2 h 07 min".
std::string SpanText(std::chrono::seconds span);

}  // namespace battle::sim
