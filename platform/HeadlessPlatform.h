#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/RandomSource.h"

namespace battle {

// The platform for tests and tools: the same grid as the window, pauses that
// take no real time but are counted, and a seeded or scripted random source.
// Nobody presses keys here. EndProgram ends the run without leaving the
// process, so a caller can look at the final screen.
class HeadlessPlatform : public Platform {
 public:
  enum class FrameKind { kPause, kEnd };
  // Called with the grid as it stands at every pause and when EndProgram
  // starts to wait for its key.
  using FrameObserver = std::function<void(FrameKind)>;

  explicit HeadlessPlatform(std::unique_ptr<RandomSource> random);

  void Pause(int seconds) override;
  double RandomFraction() override;
  // The stream is fixed by the source given; the clock plays no part here.
  void SeedRandomFromClock() override { ++clock_seedings_; }
  void EndProgram() override;

  void SetFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }
  // Ends the run early: the game winds down without further frames.
  void Stop() { StopRunning(); }

  std::int64_t PauseCount() const { return pause_count_; }
  std::int64_t PausedSeconds() const { return paused_seconds_; }
  std::int64_t RandomDraws() const { return random_draws_; }
  int ClockSeedings() const { return clock_seedings_; }
  bool ProgramEnded() const { return program_ended_; }

 private:
  FrameObserver observer_;
  std::int64_t pause_count_ = 0;
  std::int64_t paused_seconds_ = 0;
  std::int64_t random_draws_ = 0;
  int clock_seedings_ = 0;
  bool program_ended_ = false;
};

}  // namespace battle
