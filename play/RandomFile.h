#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace battle::play {

// The largest number a random file may hold; k stands for the fraction
// k / 16777216.
inline constexpr std::uint32_t kLargestRandomNumber = 16777215;

// Why a random file was refused, and on which line (counted from 1; 0 when
// the fault is the file's as a whole, such as a failed read).
struct RandomFileError {
  std::size_t line = 0;
  std::string reason;
};

// Reads the numbers of a random file one at a time, as they are asked for,
// in constant memory however long the text or its lines are. The text is one
// whole number from 0 to 16777215 per line, decimal digits only, optionally
// followed by blanks, tabs or a CR. The newline after the last line is
// optional; any other empty line is refused.
//
// A line is checked when it is reached. The first character that makes it
// unacceptable decides the reason, and the reader goes no further into the
// line than the start it shows in the reason: a huge line of garbage is
// refused as soon as it begins.
class RandomNumberReader {
 public:
  // Fills the buffer with up to size bytes of the text and returns how many;
  // 0 at the end of the text, or -1 with errno set when reading failed.
  using ReadFunction = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

  explicit RandomNumberReader(ReadFunction read);

  // The next line's number; nothing at the end of the text, and nothing for
  // good once a line was refused or reading failed (Error() then says why).
  std::optional<std::uint32_t> Next();
  const std::optional<RandomFileError>& Error() const { return error_; }
  // How many numbers have been handed out.
  std::size_t NumbersRead() const { return numbers_read_; }

 private:
  // The next byte of the text; false at its end or when reading failed.
  bool NextByte(char& byte);

  ReadFunction read_;
  std::vector<char> buffer_;
  std::size_t buffer_next_ = 0;
  std::size_t buffer_end_ = 0;
  bool text_ended_ = false;
  bool finished_ = false;
  std::size_t line_ = 0;
  std::size_t numbers_read_ = 0;
  std::optional<RandomFileError> error_;
};

using RandomFileParse = std::variant<std::vector<std::uint32_t>, RandomFileError>;

// All the numbers of a random file held in memory as text, or why it is
// refused: the first bad line. For tests and small texts.
RandomFileParse ParseRandomFile(std::string_view contents);

// An open random file: its descriptor, closed with the object, and the
// reader of its numbers.
class RandomFile {
 public:
  // Opens path, which must be a regular file or a pipe (a shell's process
  // substitution, /dev/stdin from a pipe); a file that grows while it is read
  // is read as far as it has got when the reader reaches its end. On failure
  // returns nullptr and sets problem to a short description ("No such file or
  // directory", "is a directory", ...).
  static std::unique_ptr<RandomFile> Open(const std::string& path, std::string& problem);
  ~RandomFile();
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  RandomNumberReader& Numbers() { return numbers_; }

 private:
  explicit RandomFile(int fd);

  int fd_;
  RandomNumberReader numbers_;
};

}  // namespace battle::play
