#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace battle {

// Where curses writes: a stream on its own descriptor for the terminal. Once
// Gather is called, that descriptor leads into a pipe instead, and Send hands
// the terminal what curses wrote since the last Send in one write: curses
// sends its output whenever it moves the cursor, which would make a frame a
// dozen small writes (over SSH, a dozen packets). Direct points the descriptor
// at the terminal again, for what curses does with the terminal's modes
// (endwin, suspending). The terminal's own descriptor is never changed.
class TerminalOutput {
 public:
  // The stream for curses on a copy of terminal; nullptr and the reason in
  // error on failure.
  static std::unique_ptr<TerminalOutput> Open(int terminal, std::string& error);
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  ~TerminalOutput();

  std::FILE* Stream() const { return stream_; }

  // From now on curses' output waits in a pipe for Send.
  bool Gather(std::string& error);
  // Writes what curses wrote since the last Send, in one write; false when
  // the terminal no longer takes it.
  bool Send();
  // Sends what is waiting, then lets curses write to the terminal itself.
  bool Direct();

 private:
  TerminalOutput() = default;

  int terminal_ = -1;
  // The descriptor curses writes to (that of stream_).
  int curses_descriptor_ = -1;
  std::FILE* stream_ = nullptr;
  // The pipe's end we read, or -1 while curses writes to the terminal.
  int gathered_ = -1;
  std::string frame_;
};

}  // namespace battle
