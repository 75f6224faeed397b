/*
 * Swaps what lies behind one descriptor number, so the stream curses holds stays valid whether its
 * output goes to the terminal or into a pipe. Gather puts the pipe in, Send drains it into frame_
 * and writes that out, and Direct sends the rest and puts the terminal back. The sign of gathered_
 * tells the two states apart, so a repeated Gather or Direct does nothing. Send sees only bytes
 * already flushed from the stream.
 */
#include "frontends/terminal/TerminalOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace battle {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<TerminalOutput> TerminalOutput::Open(int terminal, std::string& error) {
  std::unique_ptr<TerminalOutput> output(new TerminalOutput());
  output->terminal_ = terminal;
  // The copy is numbered 3 or higher, so it never takes the place of a closed standard stream.
  output->curses_descriptor_ = fcntl(terminal, F_DUPFD_CLOEXEC, 3);
  if (output->curses_descriptor_ < 0) {
    error = Reason("cannot copy the terminal's descriptor");
    return nullptr;
  }
  output->stream_ = fdopen(output->curses_descriptor_, "w");
  if (output->stream_ == nullptr) {
    error = Reason("cannot open a stream on the terminal");
    return nullptr;
  }
  return output;
}

TerminalOutput::~TerminalOutput() {
  Direct();
  if (stream_ != nullptr) {
    // fclose closes the descriptor too; close is only for when fdopen failed.
    std::fclose(stream_);
  } else if (curses_descriptor_ >= 0) {
    close(curses_descriptor_);
  }
}

bool TerminalOutput::Gather(std::string& error) {
  if (gathered_ >= 0) return true;
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    error = Reason("cannot make a pipe");
    return false;
  }
  // Room for the largest frame (every cell in a colour of its own takes some
  // 50 kB) even where the pipe cannot grow from its 64 kB.
  fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  // Non-blocking, so that Send's read loop ends at an empty pipe instead of waiting for more.
  if (fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 ||
      dup3(ends[1], curses_descriptor_, O_CLOEXEC) < 0) {
    error = Reason("cannot gather the output");
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  close(ends[1]);
  gathered_ = ends[0];
  return true;
}

bool TerminalOutput::Send() {
  if (gathered_ < 0) return true;
  std::array<char, 16384> chunk{};
  frame_.clear();
  for (;;) {
    const ssize_t got = read(gathered_, chunk.data(), chunk.size());
    if (got > 0) {
      frame_.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  std::size_t sent = 0;
  while (sent < frame_.size()) {
    const ssize_t put = write(terminal_, frame_.data() + sent, frame_.size() - sent);
    if (put > 0) {
      // A write may take only part: after 4096 of 10000 bytes, the next starts at 4096 with 5904
      // left.
      sent += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    // A terminal set non-blocking by someone else: wait until it takes more.
    pollfd writable{terminal_, POLLOUT, 0};
    if (put < 0 && errno == EAGAIN && poll(&writable, 1, 1000) == 1 &&
        (writable.revents & POLLOUT) != 0) {
      continue;
    }
    return false;
  }
  return true;
}

bool TerminalOutput::Direct() {
  if (gathered_ < 0) return true;
  // Before the pipe is closed, which would drop what it still holds.
  const bool sent = Send();
  // The pipe's write end closes with this.
  dup3(terminal_, curses_descriptor_, O_CLOEXEC);
  close(gathered_);
  gathered_ = -1;
  return sent;
}

}  // namespace battle
