/*
 * Checks the reading of a text with one number from 0 to 16777215 on each line, whole by
 * ParseRandomFile and piece by piece by RandomNumberReader. The tables of good and bad texts go
 * through both, so where a read happens to end must not matter. The later tests give the reader
 * read functions of their own, to check that it reads little more than it needs and that after an
 * error it hands out no more numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "play/RandomFile.h"

namespace battle::play {
namespace {

// Reads text through a reader that gets at most chunk bytes at a time, as a
// pipe may hand them out, and returns what play::ParseRandomFile would.
play::RandomFileParse ParseInChunks(std::string_view text, std::size_t chunk) {
  // The lambda holds text by reference and cuts off what it has handed out, so each call goes on
  // where the last one ended. Once text is empty it returns 0, the end of the input.
  play::RandomNumberReader reader([&](char* buffer, std::size_t size) -> std::ptrdiff_t {
    const std::size_t count = std::min({size, chunk, text.size()});
    std::memcpy(buffer, text.data(), count);
    text.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  });
  std::vector<std::uint32_t> values;
  while (const auto value = reader.Next()) values.push_back(*value);
  // Numbers read before a bad line are dropped: the result holds either all the values or the
  // error, not both.
  if (reader.Error()) return *reader.Error();
  return values;
}

// The whole text at once, then one byte at a time.
std::vector<play::RandomFileParse> ParseBothWays(const std::string& text) {
  // Single bytes make a read end between any two characters, even inside a number or between \r
  // and \n.
  return {play::ParseRandomFile(text), ParseInChunks(text, 1)};
}

struct Accepted {
  const char* name;
  std::string text;
  std::vector<std::uint32_t> values;
};

// A final newline opens no further line: "7\n8\n" is two numbers, with no empty line after them.
// The 13 digits of 0000016777215 are accepted, so the value decides, not the length.
TEST(RandomFileTest, AcceptsTrailingBlanks) {
  const std::vector<Accepted> cases = {
      {"empty file", "", {}},
      {"no final newline", "7\n8", {7, 8}},
      {"final newline", "7\n8\n", {7, 8}},
      {"crlf and trailing blanks", "1 \r\n2\t\r\n3  ", {1, 2, 3}},
      {"both ends of the range", "0\n16777215\n", {0, 16777215}},
      {"leading zeros", "0000016777215\n00\n", {16777215, 0}},
  };
  for (const Accepted& accepted : cases) {
    for (const play::RandomFileParse& parsed : ParseBothWays(accepted.text)) {
      const auto* values = std::get_if<std::vector<std::uint32_t>>(&parsed);
      // The std::get in the message runs only when the assertion fails, that is, when parsed does
      // hold an error; otherwise it would throw.
      ASSERT_NE(values, nullptr) << accepted.name << ": "
                                 << std::get<play::RandomFileError>(parsed).reason;
      EXPECT_EQ(*values, accepted.values) << accepted.name;
    }
  }
}

// line counts from 1, and reason_part need only occur somewhere in the reason.
struct Refused {
  const char* name;
  std::string text;
  std::size_t line;
  std::string reason_part;
};

// Trailing blanks go first, so a line of blanks counts as empty, while a leading blank spoils the
// number. The quoted text shows an escape byte as ? and is cut after 24 characters: 30 z become 24
// and three dots.
TEST(RandomFileTest, RefusesFirstBadLine) {
  const std::vector<Refused> cases = {
      {"empty line inside", "1\n\n2\n", 2, "empty line"},
      {"two final newlines", "1\n2\n\n", 3, "empty line"},
      {"lone newline", "\n", 1, "empty line"},
      {"blanks only", "1\n  \r\n", 2, "empty line"},
      {"leading blank", " 5\n", 1, "not a whole number"},
      {"sign", "1\n-1\n", 2, "not a whole number"},
      {"plus sign", "+1\n", 1, "not a whole number"},
      {"fraction", "0.5\n", 1, "not a whole number"},
      {"inner blank", "1 2\n", 1, "not a whole number"},
      {"hex", "0x10\n", 1, "not a whole number"},
      {"nul byte", std::string("1\0", 2), 1, "not a whole number"},
      {"one past the range", "16777216\n", 1, "out of range"},
      {"far past 64 bits", "99999999999999999999999\n", 1, "out of range"},
      {"first bad line wins", "1\n2\nx\n\n", 3, "not a whole number"},
      {"shown as far as it goes", "5\n12x   \r\n", 2, "not a whole number: \"12x\""},
      {"shown printable", "1\x1b[31m\n", 1, "not a whole number: \"1?[31m\""},
      {"long line cut short", "5\n" + std::string(30, 'z'), 2,
       "\"" + std::string(24, 'z') + "...\""},
      {"out of range as read", "123456789\n", 1, "out of range 0 to 16777215: \"123456789\""},
  };
  for (const Refused& refused : cases) {
    for (const play::RandomFileParse& parsed : ParseBothWays(refused.text)) {
      const auto* error = std::get_if<play::RandomFileError>(&parsed);
      ASSERT_NE(error, nullptr) << refused.name;
      EXPECT_EQ(error->line, refused.line) << refused.name;
      EXPECT_NE(error->reason.find(refused.reason_part), std::string::npos)
          << refused.name << ": " << error->reason;
    }
  }
}

TEST(RandomFileTest, MillionDigitLineRefused) {
  const std::string text = "5\n" + std::string(1'000'000, '9') + "\n";
  const play::RandomFileParse parsed = play::ParseRandomFile(text);
  const auto* error = std::get_if<play::RandomFileError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 2u);
  EXPECT_LT(error->reason.size(), 80u) << error->reason;
}

// A text as good as endless, the same line over and over, counting what it
// hands out. It does end, after 256 MiB, so that a reader that wants all of
// it fails the test instead of hanging it.
struct EndlessText {
  std::string line;
  std::size_t handed_out = 0;
  static constexpr std::size_t kEnd = std::size_t{256} << 20;

  // The function keeps a pointer to this object, which must therefore outlive the reader and stay
  // where it is.
  play::RandomNumberReader::ReadFunction Reader() {
    return [this](char* buffer, std::size_t size) -> std::ptrdiff_t {
      size = std::min(size, kEnd - handed_out);
      // The place in line follows from the total handed out, so a line may be split between reads:
      // after 65,536 bytes of the 9-byte "16777215\n", 65,536 % 9 is 7, and the next byte is the
      // last 5.
      for (std::size_t at = 0; at < size; ++at) buffer[at] = line[(handed_out + at) % line.size()];
      handed_out += size;
      return static_cast<std::ptrdiff_t>(size);
    };
  }
};

TEST(RandomFileTest, EndlessTextReadAsNeeded) {
  EndlessText numbers{"16777215\n"};
  play::RandomNumberReader reader(numbers.Reader());
  for (int draw = 0; draw < 100'000; ++draw) ASSERT_EQ(reader.Next(), 16777215u) << draw;
  EXPECT_EQ(reader.NumbersRead(), 100'000u);
  // 900,000 bytes of lines, and no more than one read past them.
  EXPECT_LE(numbers.handed_out, 900'000u + 65'536u);
}

TEST(RandomFileTest, EndlessBadLineRefused) {
  // A sparse file's zeros, or garbage with no newline in sight.
  for (const char* const garbage : {"\0", "x", "9"}) {
    // The length is given because "\0" read as a C string would be empty, and Reader takes a
    // remainder by the line's size.
    EndlessText text{std::string(garbage, 1)};
    play::RandomNumberReader reader(text.Reader());
    EXPECT_EQ(reader.Next(), std::nullopt);
    ASSERT_TRUE(reader.Error().has_value());
    EXPECT_EQ(reader.Error()->line, 1u);
    EXPECT_LE(text.handed_out, 65'536u) << reader.Error()->reason;
    EXPECT_EQ(reader.Next(), std::nullopt) << "a refused text hands out nothing more";
  }
}

TEST(RandomFileTest, AFailedReadStopsTheNumbersWithItsReason) {
  int reads = 0;
  play::RandomNumberReader reader([&reads](char* buffer, std::size_t size) -> std::ptrdiff_t {
    if (reads++ > 0) {
      errno = EIO;
      return -1;
    }
    const std::string_view text = "5\n6\n7";
    std::memcpy(buffer, text.data(), std::min(size, text.size()));
    return static_cast<std::ptrdiff_t>(text.size());
  });
  EXPECT_EQ(reader.Next(), 5u);
  EXPECT_EQ(reader.Next(), 6u);
  // The last line may still go on in the text that could not be read.
  EXPECT_EQ(reader.Next(), std::nullopt);
  ASSERT_TRUE(reader.Error().has_value());
  EXPECT_EQ(reader.Error()->line, 0u);
  EXPECT_EQ(reader.Error()->reason, std::string("cannot read: ") + std::strerror(EIO));
}

}  // namespace
}  // namespace battle::play
