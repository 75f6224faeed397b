#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace battle::sim {

// The largest number a random file may hold; k stands for the fraction
// k / 16777216.
inline constexpr std::uint32_t kLargestRandomNumber = 16777215;

// Why a random file was refused, and on which line (counted from 1).
struct RandomFileError {
  std::size_t line = 0;
  std::string reason;
};

using RandomFileParse = std::variant<std::vector<std::uint32_t>, RandomFileError>;

// Reads the text of a random file: one whole number from 0 to 16777215 per
// line, decimal digits only, optionally followed by blanks, tabs or a CR. The
// newline after the last line is optional; any other empty line is refused.
// Takes time in proportion to the text, however long its lines are.
RandomFileParse ParseRandomFile(std::string_view contents);

// Reads the whole file at path into text. On failure returns false and sets
// problem to a short description ("no such file", "is a directory", ...).
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& problem);

}  // namespace battle::sim
