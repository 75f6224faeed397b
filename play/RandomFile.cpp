#include "play/RandomFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace battle::play {
namespace {

constexpr std::size_t kShownCharacters = 24;
constexpr std::size_t kBufferSize = std::size_t{1} << 16;

bool IsTrailingBlank(char character) {
  return character == ' ' || character == '\t' || character == '\r';
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// The start of a line as a one-line message shows it: its first characters
// less any blanks they end with, '?' for what does not print, and "..." when
// the line went on past them.
std::string Excerpt(std::string_view start, bool goes_on) {
  std::size_t end = start.size();
  while (end > 0 && IsTrailingBlank(start[end - 1])) --end;
  std::string shown;
  for (const char character : start.substr(0, end)) {
    const auto code = static_cast<unsigned char>(character);
    shown += (code >= 0x20 && code < 0x7f) ? character : '?';
  }
  if (goes_on) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

RandomNumberReader::RandomNumberReader(ReadFunction read)
    : read_(std::move(read)), buffer_(kBufferSize) {}

bool RandomNumberReader::NextByte(char& byte) {
  if (buffer_next_ == buffer_end_) {
    if (text_ended_) return false;
    for (;;) {
      const std::ptrdiff_t got = read_(buffer_.data(), buffer_.size());
      if (got > 0) {
        buffer_next_ = 0;
        buffer_end_ = static_cast<std::size_t>(got);
        break;
      }
      if (got < 0 && errno == EINTR) continue;
      text_ended_ = true;
      if (got < 0) error_ = RandomFileError{0, std::string("cannot read: ") + std::strerror(errno)};
      return false;
    }
  }
  byte = buffer_[buffer_next_++];
  return true;
}

std::optional<std::uint32_t> RandomNumberReader::Next() {
  if (finished_) return std::nullopt;
  char byte = 0;
  if (!NextByte(byte)) {
    // The end of the text where a line would start: the last line had its
    // newline, or the text is empty.
    finished_ = true;
    return std::nullopt;
  }
  ++line_;
  enum class Fault { kNone, kNotWholeNumber, kOutOfRange };
  Fault fault = Fault::kNone;
  std::uint64_t number = 0;
  bool has_digits = false;
  bool blank_seen = false;
  std::string start;  // the line's first characters, for a refusal
  std::size_t length = 0;
  bool more = true;
  while (more && byte != '\n') {
    if (length < kShownCharacters) start += byte;
    ++length;
    if (fault == Fault::kNone) {
      if (IsTrailingBlank(byte)) {
        blank_seen = true;
      } else if (blank_seen || !IsDigit(byte)) {
        fault = Fault::kNotWholeNumber;
      } else {
        has_digits = true;
        number = number * 10 + static_cast<std::uint64_t>(byte - '0');
        if (number > kLargestRandomNumber) fault = Fault::kOutOfRange;
      }
    }
    // A refused line is read only as far as its excerpt needs: its shown
    // start and whether anything follows.
    if (fault != Fault::kNone && length > kShownCharacters) break;
    more = NextByte(byte);
  }
  if (error_) {
    finished_ = true;
    return std::nullopt;
  }
  if (fault == Fault::kNone && has_digits) {
    ++numbers_read_;
    return static_cast<std::uint32_t>(number);
  }
  std::string reason = "empty line";
  if (fault != Fault::kNone) {
    reason = fault == Fault::kOutOfRange ? "out of range 0 to 16777215: " : "not a whole number: ";
    reason += Excerpt(start, length > kShownCharacters);
  }
  error_ = RandomFileError{line_, std::move(reason)};
  finished_ = true;
  return std::nullopt;
}

RandomFileParse ParseRandomFile(std::string_view contents) {
  RandomNumberReader reader([&contents](char* buffer, std::size_t size) -> std::ptrdiff_t {
    const std::size_t count = std::min(size, contents.size());
    std::memcpy(buffer, contents.data(), count);
    contents.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  });
  std::vector<std::uint32_t> values;
  while (const std::optional<std::uint32_t> value = reader.Next()) values.push_back(*value);
  if (reader.Error()) return *reader.Error();
  return values;
}

std::unique_ptr<RandomFile> RandomFile::Open(const std::string& path, std::string& problem) {
  // O_NONBLOCK opens a named pipe at once, so that a device or a folder is
  // refused without waiting; the pipe's writer is waited for below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  // Regular files and pipes hold text; devices such as /dev/zero or a
  // terminal are no random files.
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    problem = S_ISDIR(info.st_mode) ? "is a directory" : "not a file";
    ::close(fd);
    return nullptr;
  }
  // A pipe's writer may still be on its way, as with any reader of a pipe:
  // until it has written, or come and gone, a read would find the pipe
  // empty. Linux reports no hang-up on a pipe whose writer has not come yet
  // since it was opened, so poll waits for the writer.
  if (S_ISFIFO(info.st_mode)) {
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) {
        problem = std::strerror(errno);
        ::close(fd);
        return nullptr;
      }
    }
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    problem = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<RandomFile>(new RandomFile(fd));
}

RandomFile::RandomFile(int fd)
    : fd_(fd), numbers_([fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
          const ssize_t got = ::read(fd, buffer, size);
          // Should the descriptor turn out non-blocking after all, wait for
          // the text rather than take the pause for its end.
          if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
          }
          return got;
        }
      }) {}

RandomFile::~RandomFile() { ::close(fd_); }

}  // namespace battle::play
