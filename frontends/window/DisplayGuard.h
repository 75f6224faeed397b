#pragma once

#include <string>
#include <thread>

namespace battle {

// Keeps a display that stops answering from holding the program.
//
// SIGINT, SIGTERM and SIGHUP (those not ignored when the guard starts) end the
// game the way closing its window does, but their path does not go through
// the display connection: the handler only writes a byte into a pipe that a
// thread of the guard reads. The window's waits look at StopRequested() now and
// then; when the program has not let go of the window within a second of the
// signal (the display is blocked and so is every call into it), the guard
// ends the process itself with status 0.
//
// Until Connected() is called, the guard also times the connection: a display
// that accepts and never answers ends the program after a few seconds with one
// line on stderr and status 1.
class DisplayGuard {
 public:
  DisplayGuard() = default;
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
  // Ends the thread and gives the signals back their earlier actions.
  ~DisplayGuard();

  // Starts the thread and takes over the signals; silence says why no window
  // opened when the connection times out (DescribeSilentDisplay), and stop_ms
  // is how long the program has to end once a stop signal came. False, with
  // error set, when it cannot (too many open files).
  bool Start(const std::string& silence, std::string& error, int stop_ms = kStopMilliseconds);
  // The window is open: from now on only stop requests are watched.
  void Connected();
  // Whether a stop signal has arrived.
  static bool StopRequested();
  // A descriptor that turns readable when a stop signal arrives, for a wait
  // in poll() that is to end at once (-1 before Start).
  int StopDescriptor() const { return stop_read_; }

  // How long the display may take to open the window, and how long the
  // program has to end once a stop signal came.
  static constexpr int kConnectSeconds = 5;
  static constexpr int kStopMilliseconds = 800;
  // The longest a window's wait blocks in SDL before it looks at
  // StopRequested() again.
  static constexpr int kStopCheckMilliseconds = 200;

 private:
  void Watch(const std::string& silence, int stop_ms);
  void Send(char message) const;

  int pipe_read_ = -1;
  int pipe_write_ = -1;
  // Written by the signal handler too, never read: StopDescriptor().
  int stop_read_ = -1;
  int stop_write_ = -1;
  // A copy of stderr, for the message of a connection that times out even
  // while the program points descriptor 2 elsewhere.
  int report_ = -1;
  bool signals_taken_ = false;
  std::thread thread_;
};

}  // namespace battle
