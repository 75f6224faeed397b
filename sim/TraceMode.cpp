#include "sim/TraceMode.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/ShownText.h"
#include "play/ChosenRandom.h"
#include "play/HeadlessPlay.h"
#include "sim/TraceWriter.h"

namespace battle::sim {
namespace {

// Writes every frame, until --pauses frames are written or a write fails.
class TraceListener final : public play::PlayListener {
 public:
  TraceListener(TraceWriter& writer, const TraceOptions& options)
      : writer_(writer), options_(options) {}

  bool FrameReached(const play::FrameSeen& frame) override {
    const bool written = writer_.Write(frame.platform.Grid(), frame.kind);
    return written && !(options_.pauses && writer_.FramesWritten() >= *options_.pauses);
  }

 private:
  TraceWriter& writer_;
  const TraceOptions& options_;
};

// Whether the game may wait for its random numbers.
bool MayWait(const TraceOptions& options) {
  if (!options.random_file) return false;
  struct stat file {};
  return ::stat(options.random_file->c_str(), &file) != 0 || !S_ISREG(file.st_mode);
}

}  // namespace

int RunTrace(const TraceOptions& options) {
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed.value_or(0))) return kBadUsageStatus;

  // The writer keeps its own batches; stdio only passes them on. The game
  // waits for nothing but a random file that is not a regular one (a pipe,
  // whose writer may be slow): then each frame goes out as soon as it is
  // traced, else a batch of them at a time.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  TraceWriter writer(stdout, MayWait(options) ? 0 : TraceWriter::kFastBatchBytes);
  TraceListener listener(writer, options);
  const play::PlayResult played =
      play::PlayHeadless(random.TakeSource(), play::Drawing::kBattleScreen, {}, listener);

  if (!writer.Finish()) {
    std::fprintf(stderr, "battle-sim: cannot write the trace to stdout: %s\n",
                 writer.Problem().c_str());
    return 1;
  }
  return random.Finish(played.ran_out, "after " + Counted(writer.FramesWritten(), "frame"));
}

}  // namespace battle::sim
