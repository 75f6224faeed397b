/*
 * Words the progress lines for stderr and keeps the terminal tidy while one is being rewritten in
 * place. GamesProgress runs a thread that polls an atomic count of finished games, which other
 * threads raise, and redraws the line until the destructor sets a flag and joins it. EndLineOnStop
 * puts a handler on the stop signals for that time; the actions it replaced sit in file-level
 * arrays, where the handler can find them.
 */
#include "sim/ProgressLine.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace battle::sim {

// Units below the second are dropped, not rounded: 185 s gives "3 min 05 s", and 7659 s gives "2 h
// 07 min", losing 39 s. A negative span counts as 0.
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

namespace {

constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// What each stop signal did before EndLineOnStop took it, and whether it did.
std::array<struct sigaction, kStopSignals.size()> earlier_actions{};
// A signal handler gets no object pointer, so this state is shared by the whole program; two
// EndLineOnStop objects alive together would overwrite each other's entries.
std::array<bool, kStopSignals.size()> taken{};

// Only what is safe in a signal handler: a write, the earlier handler, or
// the default action raised again (it comes once this handler returns).
extern "C" void EndLineAndPassOn(int signal_number, siginfo_t* info, void* context) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, "\n", 1);
  errno = saved_errno;
  for (std::size_t index = 0; index < kStopSignals.size(); ++index) {
    if (kStopSignals[index] != signal_number) continue;
    const struct sigaction& earlier = earlier_actions[index];
    // The flag tells which of the two handler members was set; they may share storage, so only
    // that one may be read.
    if ((earlier.sa_flags & SA_SIGINFO) != 0) {
      earlier.sa_sigaction(signal_number, info, context);
    } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
      earlier.sa_handler(signal_number);
    } else {
      // The filled mask blocks the signal while this handler runs, so raise leaves it pending; on
      // return it meets the default action set here.
      struct sigaction fallback {};
      fallback.sa_handler = SIG_DFL;
      sigemptyset(&fallback.sa_mask);
      sigaction(signal_number, &fallback, nullptr);
      raise(signal_number);
    }
  }
}

}  // namespace

EndLineOnStop::EndLineOnStop() {
  for (std::size_t index = 0; index < kStopSignals.size(); ++index) {
    struct sigaction action {};
    action.sa_sigaction = EndLineAndPassOn;
    action.sa_flags = SA_SIGINFO;
    // One stop at a time: a second signal waits for the first one's end.
    sigfillset(&action.sa_mask);
    // A signal the program was started to ignore stays ignored.
    if (sigaction(kStopSignals[index], nullptr, &earlier_actions[index]) == 0 &&
        earlier_actions[index].sa_handler != SIG_IGN) {
      // The earlier action is already stored when the handler goes in, so a signal that arrives at
      // once finds it.
      taken[index] = sigaction(kStopSignals[index], &action, nullptr) == 0;
    }
  }
}

EndLineOnStop::~EndLineOnStop() {
  for (std::size_t index = 0; index < kStopSignals.size(); ++index) {
    if (taken[index]) sigaction(kStopSignals[index], &earlier_actions[index], nullptr);
    taken[index] = false;
  }
}

GamesProgress::GamesProgress(std::int64_t games) : games_(games) {
  if (::isatty(STDERR_FILENO) == 0) return;
  // Set up before the thread draws its first line, so that no open line is left without the
  // handler.
  end_line_.emplace();
  shower_ = std::jthread([this, start = std::chrono::steady_clock::now()] {
    // Blanks wipe what a shorter line leaves of the one before.
    std::size_t shown = 0;
    const auto show = [&] {
      const std::string line =
          "battle-sim: " + ProgressLine(played_, games_, std::chrono::steady_clock::now() - start);
      // With an empty string, %*s prints as many blanks as the width: after 70 characters, a line
      // of 64 is followed by 6.
      std::fprintf(stderr, "\r%s%*s", line.c_str(),
                   static_cast<int>(shown > line.size() ? shown - line.size() : 0), "");
      shown = line.size();
      std::fflush(stderr);
    };
    // The flag is read once per round, so the destructor may wait about 200 ms for the thread.
    while (!done_) {
      show();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Drawn once more after the flag is seen, to show the final count.
    show();
    std::fputs("\n", stderr);
  });
}

GamesProgress::~GamesProgress() {
  // Must come before the join, or the loop would not end. The thread exists only when stderr is a
  // terminal, hence joinable(). The signal handlers are put back after this body, once the newline
  // is out.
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
  // Time per finished game times the games left: 1200 of 2000 in 12 s gives 12 * 800 / 1200 = 8 s.
  // The return above keeps played from being 0 here.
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
  // At frame 0 there is no pace to divide by, and at the total nothing is left to estimate.
  if (done <= 0 || done >= all) return line;
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double left = seconds * static_cast<double>(all - done) / static_cast<double>(done);
  return line + ", about " + SpanText(std::chrono::seconds(std::llround(left))) + " left";
}

}  // namespace battle::sim
