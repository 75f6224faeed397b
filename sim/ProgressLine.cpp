#include "sim/ProgressLine.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace battle::sim {

std::string SpanText(std::chrono::seconds span) {
  const long long seconds = span.count() < 0 ? 0 : span.count();
  char text[48];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%lld s", seconds);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld h %02lld min", seconds / 3600, seconds % 3600 / 60);
  }
  return text;
}

GamesProgress::GamesProgress(std::int64_t games) : games_(games) {
  if (::isatty(STDERR_FILENO) == 0) return;
  shower_ = std::jthread([this, start = std::chrono::steady_clock::now()] {
    // Blanks wipe what a shorter line leaves of the one before.
    std::size_t shown = 0;
    const auto show = [&] {
      const std::string line =
          "battle-sim: " + ProgressLine(played_, games_, std::chrono::steady_clock::now() - start);
      std::fprintf(stderr, "\r%s%*s", line.c_str(),
                   static_cast<int>(shown > line.size() ? shown - line.size() : 0), "");
      shown = line.size();
      std::fflush(stderr);
    };
    while (!done_) {
      show();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    show();
    std::fputs("\n", stderr);
  });
}

GamesProgress::~GamesProgress() {
  done_ = true;
  if (shower_.joinable()) shower_.join();
}

std::string ProgressLine(std::int64_t finished, std::int64_t games,
                         std::chrono::steady_clock::duration elapsed) {
  const auto played = static_cast<long long>(finished);
  const auto all = static_cast<long long>(games);
  // Rounded down: 100% only once every game is played.
  const long long percent = all > 0 ? played * 100 / all : 100;
  std::string line = std::to_string(played) + " of " + std::to_string(all) + " games played, " +
                     std::to_string(percent) + "%, ";
  const double seconds = std::chrono::duration<double>(elapsed).count();
  if (played >= all)
    return line + "done in " + SpanText(std::chrono::seconds(std::llround(seconds)));
  if (played == 0) return line + "time left not known yet";
  const double left = seconds * static_cast<double>(all - played) / static_cast<double>(played);
  return line + "about " + SpanText(std::chrono::seconds(std::llround(left))) + " left";
}

std::string RecordingLine(std::int64_t frame, std::int64_t total, bool total_known,
                          std::chrono::steady_clock::duration elapsed) {
  const auto done = static_cast<long long>(frame);
  const auto all = static_cast<long long>(total);
  std::string line = "recording frame " + std::to_string(done) + " of ";
  if (!total_known) return line + "at most " + std::to_string(all);
  line += std::to_string(all);
  if (done <= 0 || done >= all) return line;
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double left = seconds * static_cast<double>(all - done) / static_cast<double>(done);
  return line + ", about " + SpanText(std::chrono::seconds(std::llround(left))) + " left";
}

}  // namespace battle::sim
