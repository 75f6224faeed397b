/*
 * Turns a float into the text the game shows for a number. Format writes whole numbers below 10^7
 * straight from an int and names NaN and infinity. For the rest it asks Scientific for seven
 * rounded digits, strips trailing zeros, and lets the exponent and the digit count choose between
 * plain decimal and E notation. The two public functions share Format and differ in which library
 * may produce the digits.
 */
#include "screen/NumberToText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace battle {

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kLargestPlainExponent = 6;
// Compared with exponent - digit_count, so plain decimals reach at most seven places after the
// point: 0.0000001 gives -7 - 1 = -8 and stays plain, while 0.01234567 gives -2 - 7 = -9 and goes
// to E notation.
constexpr int kSmallestPlainLastDigit = -8;

// Appends the decimal exponent: its sign and at least two digits.
void AppendExponent(NumberText& text, int exponent) {
  text.Append(exponent < 0 ? "E-" : "E+");
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text.Append('0');
  text.AppendDigits(magnitude);
}

// The magnitude with seven significant digits, correctly rounded, in the form
// d.dddddde±x, written into buffer.
std::string_view Scientific(double magnitude, std::array<char, 32>& buffer, bool use_c_library) {
#if BATTLE_HAS_FLOAT_TO_CHARS
  if (!use_c_library) {
    // The precision counts digits after the point, hence one less than the significant digits.
    // to_chars writes no terminator, so the length comes from end.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                            std::chars_format::scientific, kSignificantDigits - 1);
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
  }
#else
  (void)use_c_library;
#endif
  const int length =
      std::snprintf(buffer.data(), buffer.size(), "%.*e", kSignificantDigits - 1, magnitude);
  return {buffer.data(), static_cast<std::size_t>(length)};
}

NumberText Format(float value, bool use_c_library) {
  NumberText text;
  // Negative zero and NaN do not compare below zero, so both get the blank.
  text.Append(value < 0 ? '-' : ' ');
  const float magnitude = std::fabs(value);
  // Whole numbers below 10^7, all the game ever shows, are their own digits.
  if (magnitude < 1e7f && magnitude == std::trunc(magnitude)) {
    // The bound of 10^7 keeps the cast within int. Zero leaves here too, so the code below sees a
    // nonzero first digit.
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

  std::array<char, 32> buffer{};
  const std::string_view scientific =
      Scientific(static_cast<double>(magnitude), buffer, use_c_library);
  const std::size_t e_at = scientific.find('e');
  std::array<char, kSignificantDigits> digit_chars{};
  std::size_t count = 0;
  digit_chars[count++] = scientific[0];
  // Starts at index 2, so the point is skipped unread and a locale's comma would do no harm. 12.5
  // arrives as 1.250000e+01 and ends as digits 125 with exponent 1.
  for (const char digit : scientific.substr(2, e_at - 2)) digit_chars[count++] = digit;
  while (count > 1 && digit_chars[count - 1] == '0') --count;
  const std::string_view digits(digit_chars.data(), count);
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e_at + 1);
  // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);

  const int digit_count = static_cast<int>(count);
  if (exponent <= kLargestPlainExponent && exponent - digit_count >= kSmallestPlainLastDigit) {
    if (exponent < 0) {
      // The lone 0 before the point is dropped: 0.5 shows as .5
      text.Append('.');
      // 0.05 has exponent -2, which puts one zero between the point and the 5.
      text.Append(static_cast<std::size_t>(-exponent - 1), '0');
      text.Append(digits);
    } else if (digit_count <= exponent + 1) {
      // Reached when rounding to seven digits leaves a whole number: 1000000.25 becomes digit 1
      // with exponent 6, and six zeros follow.
      text.Append(digits);
      text.Append(static_cast<std::size_t>(exponent + 1 - digit_count), '0');
    } else {
      // For 12.5 the exponent 1 puts two digits before the point.
      const auto whole = static_cast<std::size_t>(exponent + 1);
      text.Append(digits.substr(0, whole));
      text.Append('.');
      text.Append(digits.substr(whole));
    }
    return text;
  }

  text.Append(digits[0]);
  // A lone digit gets no point: 10^10 shows as 1E+10.
  if (count > 1) {
    text.Append('.');
    text.Append(digits.substr(1));
  }
  AppendExponent(text, exponent);
  return text;
}

}  // namespace

NumberText FormatNumber(float value) { return Format(value, false); }
NumberText FormatNumberWithCLibrary(float value) { return Format(value, true); }

}  // namespace battle
