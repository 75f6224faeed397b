#include "tools/RandomFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace battle::sim {
namespace {

constexpr std::size_t kShownCharacters = 24;

bool IsTrailingBlank(char character) {
  return character == ' ' || character == '\t' || character == '\r';
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// The start of a line as it may be shown in a one-line message.
std::string Excerpt(std::string_view line) {
  std::string shown;
  for (const char character : line.substr(0, kShownCharacters)) {
    const auto code = static_cast<unsigned char>(character);
    shown += (code >= 0x20 && code < 0x7f) ? character : '?';
  }
  if (line.size() > kShownCharacters) shown += "...";
  return "\"" + shown + "\"";
}

// One line without its newline; on success stores the number in value.
bool ParseLine(std::string_view line, std::uint32_t& value, std::string& reason) {
  std::size_t end = line.size();
  while (end > 0 && IsTrailingBlank(line[end - 1])) --end;
  const std::string_view digits = line.substr(0, end);
  if (digits.empty()) {
    reason = "empty line";
    return false;
  }
  std::uint64_t number = 0;
  bool too_large = false;
  for (const char character : digits) {
    if (!IsDigit(character)) {
      reason = "not a whole number: " + Excerpt(digits);
      return false;
    }
    if (!too_large) {
      number = number * 10 + static_cast<std::uint64_t>(character - '0');
      too_large = number > kLargestRandomNumber;
    }
  }
  if (too_large) {
    reason = "out of range 0 to 16777215: " + Excerpt(digits);
    return false;
  }
  value = static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace

RandomFileParse ParseRandomFile(std::string_view contents) {
  std::vector<std::uint32_t> values;
  values.reserve(contents.size() / 8);
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < contents.size()) {
    ++line_number;
    std::size_t newline = contents.find('\n', start);
    if (newline == std::string_view::npos) newline = contents.size();
    std::uint32_t value = 0;
    std::string reason;
    if (!ParseLine(contents.substr(start, newline - start), value, reason)) {
      return RandomFileError{line_number, std::move(reason)};
    }
    values.push_back(value);
    start = newline + 1;
  }
  return values;
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& problem) {
  // Without O_NONBLOCK, opening a named pipe that nobody writes to would wait
  // for a writer for ever; with it, such a pipe reads as empty.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Regular files and pipes (a shell's process substitution) can be read to
  // their end; devices such as /dev/zero could go on for ever.
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    problem = S_ISDIR(info.st_mode) ? "is a directory" : "not a file";
    ::close(fd);
    return false;
  }
  // A pipe's writer may still be on its way: wait for what it sends.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    problem = std::strerror(errno);
    ::close(fd);
    return false;
  }
  contents.clear();
  contents.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = std::strerror(errno);
      ::close(fd);
      return false;
    }
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace battle::sim
