// Feeds battle-sim's random-file reader arbitrary text, all at once and in
// pieces of a size the input's first byte picks, as a pipe hands them out. It
// must never crash, and it must accept exactly the texts whose every line is
// a run of digits worth 0 to 16777215, optionally followed by blanks, tabs or
// a CR, with the last newline optional. Accepted numbers must be the lines'
// values in order; a refusal must name the first bad line and give a
// printable one-line reason, the same however the text was cut.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "play/RandomFile.h"

namespace {

using battle::play::RandomFileError;

// The value of one line, or nothing when the line is not acceptable.
std::optional<std::uint32_t> LineValue(std::string_view line) {
  const std::size_t last = line.find_last_not_of(" \t\r");
  if (last == std::string_view::npos) return std::nullopt;
  const std::string_view digits = line.substr(0, last + 1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // Compare as text: leading zeros aside, at most eight digits, then by value.
  const std::size_t first = digits.find_first_not_of('0');
  const std::string_view significant =
      first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
  if (significant.size() > 8) return std::nullopt;
  const auto value = static_cast<std::uint32_t>(std::stoul(std::string(significant)));
  if (value > 16777215) return std::nullopt;
  return value;
}

struct Expectation {
  std::vector<std::uint32_t> values;
  std::size_t bad_line = 0;  // 0 when the text is acceptable
};

Expectation Expect(std::string_view text) {
  Expectation expectation;
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      lines.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::optional<std::uint32_t> value = LineValue(lines[index]);
    if (!value) {
      expectation.bad_line = index + 1;
      return expectation;
    }
    expectation.values.push_back(*value);
  }
  return expectation;
}

[[noreturn]] void Fail(const char* what, std::size_t line) {
  std::fprintf(stderr, "%s (line %zu)\n", what, line);
  std::abort();
}

// The text read through the streaming reader, at most piece bytes at a time.
battle::play::RandomFileParse ReadInPieces(std::string_view text, std::size_t piece) {
  battle::play::RandomNumberReader reader([&](char* buffer, std::size_t room) -> std::ptrdiff_t {
    const std::size_t count = std::min({room, piece, text.size()});
    std::memcpy(buffer, text.data(), count);
    text.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  });
  std::vector<std::uint32_t> values;
  while (const std::optional<std::uint32_t> value = reader.Next()) values.push_back(*value);
  if (reader.Error()) return *reader.Error();
  if (reader.NumbersRead() != values.size()) Fail("miscounted the numbers read", 0);
  return values;
}

void Check(const battle::play::RandomFileParse& parsed, const Expectation& expected) {
  if (const auto* values = std::get_if<std::vector<std::uint32_t>>(&parsed)) {
    if (expected.bad_line != 0) Fail("accepted a text with a bad line", expected.bad_line);
    if (*values != expected.values) Fail("accepted numbers differ from the lines", 0);
    return;
  }
  const auto& error = std::get<RandomFileError>(parsed);
  if (expected.bad_line == 0) Fail("refused an acceptable text", error.line);
  if (error.line != expected.bad_line) Fail("refusal names the wrong line", error.line);
  if (error.reason.empty()) Fail("refusal without a reason", error.line);
  for (const char character : error.reason) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code >= 0x7f) Fail("reason is not one printable line", error.line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 32 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Expectation expected = Expect(text);
  const battle::play::RandomFileParse whole = battle::play::ParseRandomFile(text);
  Check(whole, expected);
  const battle::play::RandomFileParse pieces = ReadInPieces(text, piece);
  Check(pieces, expected);
  if (const auto* error = std::get_if<RandomFileError>(&whole);
      error != nullptr && error->reason != std::get<RandomFileError>(pieces).reason) {
    Fail("the reason depends on how the text was cut", error->line);
  }
  return 0;
}
