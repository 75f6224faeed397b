#include "sim/LinesMode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "play/ChosenRandom.h"
#include "play/HeadlessPlay.h"
#include "record/BattleLog.h"
#include "record/FrameFacts.h"

namespace battle::sim {
namespace {

// Writes each frame's log lines as the game reaches it, and waits there.
class LineWriter final : public play::PlayListener {
 public:
  LineWriter(LinePacing& pacing, int pause_ms)
      : pacing_(pacing), pause_ms_(pause_ms), watcher_(pause_ms) {}

  bool FrameReached(const play::FrameSeen& frame) override {
    const bool game_over = frame.kind == HeadlessPlatform::FrameKind::kEnd;
    const std::int64_t paused_seconds = frame.platform.PausedSeconds();
    const auto seconds = static_cast<int>(paused_seconds - paused_seconds_);
    paused_seconds_ = paused_seconds;
    const record::FrameFacts facts =
        watcher_.Look(frame.game, game_over, game_over ? 1 : seconds, frame.spoken_lines);
    std::string text;
    for (const std::string& line : record::LogLines(facts)) text += line;
    // The closing prompt, as the game's last row shows it.
    if (game_over) {
      text += RowText(frame.platform.Grid(), TextGrid::kRows, 1, TextGrid::kColumns) + "\n";
    }
    if (!Write(text)) return false;
    if (game_over) return pacing_.WaitForKey();
    return pacing_.Wait(static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(seconds) * pause_ms_, kLongestWaitMs)));
  }

  // The reason a line could not be written, or empty.
  const std::string& WriteProblem() const { return write_problem_; }

 private:
  // Longer than any pause of the game: kLongestPauseMs for each of its
  // seconds would not fit in an int.
  static constexpr std::int64_t kLongestWaitMs = 24LL * 3'600'000;

  bool Write(const std::string& text) {
    if (text.empty()) return true;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0) {
      return true;
    }
    const int error = errno;
    // A reader that went away: SIGPIPE is waiting, and the pacing lets it
    // end the program as it would have anyway.
    pacing_.Wait(0);
    write_problem_ = std::strerror(error);
    return false;
  }

  LinePacing& pacing_;
  std::int64_t pause_ms_;
  record::FrameWatcher watcher_;
  std::int64_t paused_seconds_ = 0;
  std::string write_problem_;
};

}  // namespace

int RunLines(const ChosenGameOptions& options, FrontEndTable front_ends) {
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed)) return kBadUsageStatus;
  std::string error;
  const std::unique_ptr<LinePacing> pacing = front_ends(FrontEndKind::kTerminal).open_pacing(error);
  if (!pacing) {
    std::fprintf(stderr, "battle-sim: --lines: %s\n", error.c_str());
    return 1;
  }
  LineWriter writer(*pacing, options.pause_ms);
  const play::PlayResult played = play::PlayHeadless(
      random.TakeSource(), play::Drawing::kSpokenScreen, play::PlayLimits{}, writer);
  if (!writer.WriteProblem().empty()) {
    std::fprintf(stderr, "battle-sim: cannot write to stdout: %s\n", writer.WriteProblem().c_str());
    return 1;
  }
  if (pacing->ExitStatus() != 0) return pacing->ExitStatus();
  return random.Finish(played.ran_out, "after " + std::to_string(played.frames) + " frames");
}

}  // namespace battle::sim
