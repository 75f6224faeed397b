/*
 * Ends the process from a separate thread when the display takes too long to connect or the
 * program takes too long to stop. Start opens the pipes, starts the thread and then installs the
 * signal handlers. The handler, Connected() and the destructor each send one byte to Watch, which
 * keeps the deadlines. A second pipe lets a wait elsewhere notice a stop signal through poll().
 * The handler's state is shared by the whole process, so only one guard may run at a time.
 */
#include "frontends/window/DisplayGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "frontends/window/VideoDrivers.h"

namespace battle {
namespace {

using Clock = std::chrono::steady_clock;

// What the pipe carries to the guard's thread.
constexpr char kStopSignal = 's';
constexpr char kConnected = 'c';
constexpr char kQuit = 'q';

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stop_requested = 0;
// The pipes' writing ends, for the signal handler; -1 while no guard runs.
volatile std::sig_atomic_t signal_pipe = -1;
volatile std::sig_atomic_t stop_pipe = -1;
std::array<struct sigaction, kStopSignals.size()> earlier_actions{};
// Marks the signals whose action was really replaced; only these are given back by the destructor.
std::array<bool, kStopSignals.size()> taken{};

// Only what is safe in a signal handler: a flag and a write that never blocks.
extern "C" void OnStopSignal(int /*signal*/) {
  // The interrupted code may be about to read errno, which the writes below can change.
  const int saved_errno = errno;
  stop_requested = 1;
  const char byte = kStopSignal;
  if (signal_pipe >= 0) {
    [[maybe_unused]] const ssize_t written = write(signal_pipe, &byte, 1);
  }
  // Nothing in the guard reads this pipe, so once a byte is in it the descriptor stays readable
  // and a later poll() also returns at once.
  if (stop_pipe >= 0) {
    [[maybe_unused]] const ssize_t written = write(stop_pipe, &byte, 1);
  }
  errno = saved_errno;
}

void WriteAll(int descriptor, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

// On failure the descriptors opened so far stay in the members, and the destructor closes them.
bool DisplayGuard::Start(const std::string& silence, std::string& error, int stop_ms) {
  std::array<int, 2> ends{};
  std::array<int, 2> stop_ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    error = DescribeSystemError(errno);
    return false;
  }
  pipe_read_ = ends[0];
  pipe_write_ = ends[1];
  if (pipe2(stop_ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    error = DescribeSystemError(errno);
    return false;
  }
  stop_read_ = stop_ends[0];
  stop_write_ = stop_ends[1];
  // Asks for a descriptor of 3 or above, so the copy cannot land on a standard stream's number
  // that happens to be free.
  report_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // Only the writing end becomes non-blocking, for the handler's sake; the thread's read still
  // waits.
  if (report_ < 0 || fcntl(pipe_write_, F_SETFL, O_NONBLOCK) != 0) {
    error = DescribeSystemError(errno);
    return false;
  }
  stop_requested = 0;
  signal_pipe = pipe_write_;
  stop_pipe = stop_write_;
  // The thread gets its own copy of silence, so the caller's string need not outlive this call.
  // The pipes are published before any handler is installed, so the first signal already finds
  // them.
  thread_ = std::thread(&DisplayGuard::Watch, this, silence, stop_ms);
  // A signal that a parent ignored (nohup, a background job's SIGINT) stays
  // ignored.
  for (std::size_t index = 0; index < kStopSignals.size(); ++index) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction& earlier = earlier_actions[index];
    // The current action is only queried here. Anything but the default stays, which covers a
    // handler installed by other code as well as an ignored signal.
    if (sigaction(kStopSignals[index], nullptr, &earlier) != 0 || earlier.sa_handler != SIG_DFL) {
      continue;
    }
    taken[index] = sigaction(kStopSignals[index], &action, nullptr) == 0;
  }
  signals_taken_ = true;
  return true;
}

// The order matters: handlers go first, then the pipe numbers, then the thread, and the
// descriptors are closed last. Closing earlier would let a late signal or the thread use a closed
// descriptor, or one reused for another file.
DisplayGuard::~DisplayGuard() {
  if (signals_taken_) {
    for (std::size_t index = 0; index < kStopSignals.size(); ++index) {
      if (taken[index]) sigaction(kStopSignals[index], &earlier_actions[index], nullptr);
      taken[index] = false;
    }
  }
  signal_pipe = -1;
  stop_pipe = -1;
  if (thread_.joinable()) {
    Send(kQuit);
    thread_.join();
  }
  for (const int descriptor : {pipe_read_, pipe_write_, stop_read_, stop_write_, report_}) {
    if (descriptor >= 0) close(descriptor);
  }
}

void DisplayGuard::Connected() { Send(kConnected); }

bool DisplayGuard::StopRequested() { return stop_requested != 0; }

void DisplayGuard::Send(char message) const {
  // The pipe never fills: the thread reads every byte at once.
  while (write(pipe_write_, &message, 1) < 0 && errno == EINTR) {
  }
}

void DisplayGuard::Watch(const std::string& silence, int stop_ms) {
  const Clock::time_point connect_by = Clock::now() + std::chrono::seconds(kConnectSeconds);
  bool connected = false;
  std::optional<Clock::time_point> end_by;
  for (;;) {
    int timeout_ms = -1;
    if (end_by || !connected) {
      // A stop deadline replaces the connection deadline. A signal one second into connecting ends
      // the process at about 1.8 seconds with the default stop_ms, with status 0 and no message.
      const Clock::time_point deadline = end_by ? *end_by : connect_by;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // A deadline already past must give 0, because poll() takes a negative timeout as no limit.
      timeout_ms = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd readable{pipe_read_, POLLIN, 0};
    const int ready = poll(&readable, 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready == 0) {
      // The display holds the program: whatever it was doing, it ends now.
      if (end_by) _exit(0);
      WriteAll(report_, std::string(program_invocation_short_name) +
                            ": cannot open the game window: " + silence + "\n");
      _exit(1);
    }
    std::array<char, 64> bytes{};
    const ssize_t got = read(pipe_read_, bytes.data(), bytes.size());
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return;
    }
    for (ssize_t index = 0; index < got; ++index) {
      switch (bytes[static_cast<std::size_t>(index)]) {
        case kQuit:
          return;
        case kConnected:
          connected = true;
          break;
        case kStopSignal:
          // Only the first signal sets the deadline, so repeated Ctrl-C does not postpone the end.
          if (!end_by) end_by = Clock::now() + std::chrono::milliseconds(stop_ms);
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace battle
