#include "screen/NumberToText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace battle {

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kLargestPlainExponent = 6;
constexpr int kSmallestPlainLastDigit = -8;

// Appends the decimal exponent: its sign and at least two digits.
void AppendExponent(NumberText& text, int exponent) {
  text.Append(exponent < 0 ? "E-" : "E+");
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text.Append('0');
  text.AppendDigits(magnitude);
}

}  // namespace

NumberText FormatNumber(float value) {
  NumberText text;
  text.Append(value < 0 ? '-' : ' ');
  const float magnitude = std::fabs(value);
  // Whole numbers below 10^7, all the game ever shows, are their own digits.
  if (magnitude < 1e7f && magnitude == std::trunc(magnitude)) {
    text.AppendDigits(static_cast<int>(magnitude));
    return text;
  }
  if (std::isnan(value)) {
    text.Append("NaN");
    return text;
  }
  if (std::isinf(value)) {
    text.Append("INF");
    return text;
  }

  // Seven significant digits, correctly rounded: d.dddddde±x.
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(magnitude),
                    std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e_at = scientific.find('e');
  std::array<char, kSignificantDigits> digit_chars{};
  std::size_t count = 0;
  digit_chars[count++] = scientific[0];
  for (const char digit : scientific.substr(2, e_at - 2)) digit_chars[count++] = digit;
  while (count > 1 && digit_chars[count - 1] == '0') --count;
  const std::string_view digits(digit_chars.data(), count);
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e_at + 1);
  std::from_chars(exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);

  const int digit_count = static_cast<int>(count);
  if (exponent <= kLargestPlainExponent && exponent - digit_count >= kSmallestPlainLastDigit) {
    if (exponent < 0) {
      // The lone 0 before the point is dropped: 0.5 shows as .5
      text.Append('.');
      text.Append(static_cast<std::size_t>(-exponent - 1), '0');
      text.Append(digits);
    } else if (digit_count <= exponent + 1) {
      text.Append(digits);
      text.Append(static_cast<std::size_t>(exponent + 1 - digit_count), '0');
    } else {
      const auto whole = static_cast<std::size_t>(exponent + 1);
      text.Append(digits.substr(0, whole));
      text.Append('.');
      text.Append(digits.substr(whole));
    }
    return text;
  }

  text.Append(digits[0]);
  if (count > 1) {
    text.Append('.');
    text.Append(digits.substr(1));
  }
  AppendExponent(text, exponent);
  return text;
}

}  // namespace battle
