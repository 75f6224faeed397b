#include "screen/NumberToText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace battle {

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kLargestPlainExponent = 6;
constexpr int kSmallestPlainLastDigit = -8;

std::string NonFiniteText(float value) {
  if (std::isnan(value)) return " NaN";
  return value < 0 ? "-INF" : " INF";
}

// Appends the decimal exponent: its sign and at least two digits.
void AppendExponent(std::string& text, int exponent) {
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
}

}  // namespace

std::string NumberToText(float value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  std::string text(1, value < 0 ? '-' : ' ');
  if (value == 0) return text + '0';

  // Whole numbers below 10^7, all the game ever shows, are their own digits.
  const float magnitude = std::fabs(value);
  if (magnitude < 1e7f && magnitude == std::trunc(magnitude)) {
    std::array<char, 8> digits{};
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<int>(magnitude));
    return text.append(digits.data(), result.ptr);
  }

  // Seven significant digits, correctly rounded: d.dddddde±x.
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(magnitude),
                    std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e_at = scientific.find('e');
  std::string digits;
  digits += scientific[0];
  digits += scientific.substr(2, e_at - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e_at + 1);
  std::from_chars(exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);

  const int count = static_cast<int>(digits.size());
  if (exponent <= kLargestPlainExponent && exponent - count >= kSmallestPlainLastDigit) {
    if (exponent < 0) {
      // The lone 0 before the point is dropped: 0.5 shows as .5
      text += '.';
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    } else if (count <= exponent + 1) {
      text += digits;
      text.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
      text.append(digits, 0, static_cast<std::size_t>(exponent + 1));
      text += '.';
      text.append(digits, static_cast<std::size_t>(exponent + 1));
    }
    return text;
  }

  text += digits[0];
  if (count > 1) {
    text += '.';
    text.append(digits, 1);
  }
  AppendExponent(text, exponent);
  return text;
}

}  // namespace battle
