/*
 * Feeds texts to ParseRandomFile and checks which of its two results comes back: the numbers, in
 * file order, or an error with a line and a reason. The accepted and refused cases are tables that
 * sit on either side of the same limits, such as 16777215 and 16777216. A last test bounds the
 * length of the reason for a huge line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/RandomFile.h"

namespace battle::sim {
namespace {

struct Accepted {
  const char* name;
  std::string text;
  std::vector<std::uint32_t> values;
};

TEST(RandomFileTest, AcceptsWholeNumbersWithTrailingBlanksAndAnOptionalLastNewline) {
  const std::vector<Accepted> cases = {
      {"empty file", "", {}},
      {"no final newline", "7\n8", {7, 8}},
      {"final newline", "7\n8\n", {7, 8}},
      {"crlf and trailing blanks", "1 \r\n2\t\r\n3  ", {1, 2, 3}},
      {"both ends of the range", "0\n16777215\n", {0, 16777215}},
      {"leading zeros", "0000016777215\n00\n", {16777215, 0}},
  };
  for (const Accepted& accepted : cases) {
    const RandomFileParse parsed = ParseRandomFile(accepted.text);
    const auto* values = std::get_if<std::vector<std::uint32_t>>(&parsed);
    // The message is built only when the check fails. That matters because std::get would throw if
    // parsed held the numbers.
    ASSERT_NE(values, nullptr) << accepted.name << ": " << std::get<RandomFileError>(parsed).reason;
    EXPECT_EQ(*values, accepted.values) << accepted.name;
  }
}

struct Refused {
  const char* name;
  std::string text;
  std::size_t line;
  const char* reason_part;
};

TEST(RandomFileTest, RefusesTheFirstBadLineWithItsNumberAndAReason) {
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
  };
  for (const Refused& refused : cases) {
    const RandomFileParse parsed = ParseRandomFile(refused.text);
    const auto* error = std::get_if<RandomFileError>(&parsed);
    ASSERT_NE(error, nullptr) << refused.name;
    EXPECT_EQ(error->line, refused.line) << refused.name;
    // Matches only a part of the reason, so the rest of its wording may change.
    EXPECT_NE(error->reason.find(refused.reason_part), std::string::npos)
        << refused.name << ": " << error->reason;
  }
}

TEST(RandomFileTest, AMillionDigitLineIsRefusedWithAShortReason) {
  // The digits are far too many for any integer type, and a reason under 80 characters cannot
  // quote them all.
  const std::string text = "5\n" + std::string(1'000'000, '9') + "\n";
  const RandomFileParse parsed = ParseRandomFile(text);
  const auto* error = std::get_if<RandomFileError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 2u);
  EXPECT_LT(error->reason.size(), 80u) << error->reason;
}

}  // namespace
}  // namespace battle::sim
