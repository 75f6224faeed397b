/*
 * Parses strict decimal text and checks it against an inclusive range.
 */
#include "platform/WholeNumber.h"

#include <charconv>
#include <system_error>

namespace battle {

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t lowest,
                                              std::uint64_t highest) {
  // The empty test comes first because front() needs at least one character.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  // Rejects values beyond 64 bits and trailing characters: "12x" stops at the x, short of end.
  if (error != std::errc{} || stop != end) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

}  // namespace battle
