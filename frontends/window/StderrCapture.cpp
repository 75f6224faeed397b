/*
 * Swaps stderr for a pipe in the constructor; Finish() swaps it back and drains the pipe. A
 * negative saved_ means nothing is held, so a second Finish(), such as the destructor's, returns
 * empty text.
 */
#include "frontends/window/StderrCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace battle {

StderrCapture::StderrCapture() {
  std::array<int, 2> ends{};
  // Non-blocking both ways: a library that writes more than the pipe holds
  // loses the rest instead of stopping the program.
  if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
    close(ends[0]);
    close(ends[1]);
    return;
  }
  // Leaves descriptor 2 as this process's only write end, so restoring stderr in Finish() closes
  // it and read can reach end of file.
  close(ends[1]);
  read_end_ = ends[0];
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
  std::string text;
  if (saved_ < 0) return text;
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = read(read_end_, buffer.data(), buffer.size());
    // Also stops on EAGAIN, when a child that inherited stderr still holds the write end.
    if (got <= 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(read_end_);
  read_end_ = -1;
  return text;
}

std::string FirstLine(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // "\n \nfailed\n" gives "failed"; a trailing carriage return is kept.
    if (line.find_first_not_of(" \t\r") != std::string::npos) return line;
    start = end + 1;
  }
  return {};
}

}  // namespace battle
