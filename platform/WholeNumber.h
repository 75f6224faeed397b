#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace battle {

// A whole number written in plain decimal digits, from lowest to highest;
// nothing else (no sign, blank, exponent or hex) is accepted. How every
// number a person types is read: battle-sim's options, the page's address.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t lowest,
                                              std::uint64_t highest);

}  // namespace battle
