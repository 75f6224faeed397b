/*
 * Counts pauses and random draws instead of waiting, and tells the observer of each frame while
 * the run lasts.
 */
#include "platform/HeadlessPlatform.h"

namespace battle {

HeadlessPlatform::HeadlessPlatform(std::unique_ptr<RandomSource> random)
    : Platform(std::move(random), false) {}

void HeadlessPlatform::Pause(int seconds) {
  if (!IsRunning()) return;
  ++pause_count_;
  paused_seconds_ += seconds;
  if (observer_) observer_(FrameKind::kPause);
}

double HeadlessPlatform::RandomFraction() {
  ++random_draws_;
  return Platform::RandomFraction();
}

void HeadlessPlatform::EndProgram() {
  if (!IsRunning()) return;
  WriteClosingPrompt();
  program_ended_ = true;
  // The observer is called before StopRunning, so IsRunning() is still true for it.
  if (observer_) observer_(FrameKind::kEnd);
  StopRunning();
}

}  // namespace battle
