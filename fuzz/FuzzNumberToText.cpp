// Feeds NumberToText every 32-bit pattern the fuzzer comes up with, four input
// bytes per float, and compares each finite result with a second rendering
// built from the C library's own decimal conversion. Both ways of making the
// digits are checked: the one this build uses and the C library's, which
// builds without a floating-point std::to_chars. NaN and the infinities only
// have to come back as some text, the same from both.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/NumberToText.h"

namespace {

constexpr int kShownDigits = 7;

// A decimal d1.d2d3... x 10^exponent, digits without the point.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Reads the "d.ddddde+XX" form that printf's %e produces.
Decimal ReadScientific(const char* text) {
  Decimal decimal;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at != '.') decimal.digits += *at;
  }
  decimal.exponent = std::atoi(at + 1);
  return decimal;
}

Decimal PrintScientific(double magnitude, int digits_after_point) {
  // A float's exact expansion has at most 112 significant digits.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits_after_point, magnitude);
  return ReadScientific(buffer);
}

// The last of the shown digits raised by one, carrying into the exponent when
// all of them were nines.
Decimal RoundedUp(Decimal decimal) {
  int at = static_cast<int>(decimal.digits.size()) - 1;
  while (at >= 0 && decimal.digits[static_cast<std::size_t>(at)] == '9') {
    decimal.digits[static_cast<std::size_t>(at)] = '0';
    --at;
  }
  if (at < 0) {
    decimal.digits.insert(decimal.digits.begin(), '1');
    decimal.digits.pop_back();
    ++decimal.exponent;
  } else {
    ++decimal.digits[static_cast<std::size_t>(at)];
  }
  return decimal;
}

// The text the game shows for a non-zero value already rounded to the shown
// digits: plain notation for moderate exponents, E notation otherwise.
std::string Render(bool negative, const Decimal& decimal) {
  std::string digits = decimal.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  const int exponent = decimal.exponent;
  std::string text(1, negative ? '-' : ' ');

  if (exponent <= 6 && exponent - count >= -8) {
    // The digit standing for 10^power, zero outside the significant digits.
    const auto digit_for = [&](int power) {
      const int index = exponent - power;
      return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
    };
    std::string whole;
    for (int power = std::max(exponent, 0); power >= 0; --power) whole += digit_for(power);
    if (whole == "0") whole.clear();
    std::string fraction;
    for (int power = -1; power > exponent - count; --power) fraction += digit_for(power);
    text += whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
  }

  text += digits[0];
  if (count > 1) text += "." + digits.substr(1);
  char exponent_text[8];
  std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return text + exponent_text;
}

// Every text acceptable for a finite value: the correctly rounded one, and at
// an exact tie after the seventh digit both neighbours.
std::vector<std::string> AcceptableTexts(float value) {
  if (value == 0) return {" 0"};  // also -0, which is not below zero
  const bool negative = value < 0;
  const double magnitude = std::fabs(static_cast<double>(value));

  const Decimal rounded = PrintScientific(magnitude, kShownDigits - 1);
  const Decimal exact = PrintScientific(magnitude, 160);
  Decimal below = exact;
  below.digits.resize(kShownDigits);
  const Decimal above = RoundedUp(below);
  const std::string rest = exact.digits.substr(kShownDigits);
  const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;

  const auto same = [](const Decimal& a, const Decimal& b) {
    return a.digits == b.digits && a.exponent == b.exponent;
  };
  if (!same(rounded, below) && !same(rounded, above)) {
    std::fprintf(stderr, "oracle disagrees with itself for %.9g\n", magnitude);
    std::abort();
  }
  if (tie) return {Render(negative, below), Render(negative, above)};
  return {Render(negative, rounded)};
}

// The oracle on the examples the game's number format is known by.
bool OracleKnowsTheExamples() {
  const struct {
    float value;
    const char* text;
  } examples[] = {
      {132, " 132"},
      {46.5f, " 46.5"},
      {-3, "-3"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {1234567, " 1234567"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {0.00000001f, " 1E-08"},
      {0.0000001f, " .0000001"},
      {0, " 0"},
      {-0.0f, " 0"},
  };
  for (const auto& example : examples) {
    const std::vector<std::string> texts = AcceptableTexts(example.value);
    if (std::find(texts.begin(), texts.end(), example.text) == texts.end()) {
      std::fprintf(stderr, "oracle gives |%s| for |%s|\n", texts[0].c_str(), example.text);
      return false;
    }
  }
  return true;
}

void CheckText(std::uint32_t bits, const std::string& text, const char* path) {
  const float value = std::bit_cast<float>(bits);
  if (!std::isfinite(value)) {
    if (text.empty()) {
      std::fprintf(stderr, "no text for the pattern 0x%08x (%s)\n", bits, path);
      std::abort();
    }
    return;
  }
  const std::vector<std::string> texts = AcceptableTexts(value);
  if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
    std::fprintf(stderr, "NumberToText(%.9g, pattern 0x%08x, %s) gave |%s|, expected |%s|\n",
                 static_cast<double>(value), bits, path, text.c_str(), texts[0].c_str());
    std::abort();
  }
}

void CheckOne(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  const std::string text = battle::NumberToText(value);
  const std::string c_library(battle::FormatNumberWithCLibrary(value).View());
  CheckText(bits, text, "this build's digits");
  CheckText(bits, c_library, "the C library's digits");
  if (text != c_library) {
    std::fprintf(stderr,
                 "pattern 0x%08x: |%s| from this build's digits, |%s| from the C library's\n", bits,
                 text.c_str(), c_library.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool oracle_ok = OracleKnowsTheExamples();
  if (!oracle_ok) std::abort();
  // Four bytes per float; a short tail is padded with zero bytes.
  for (std::size_t at = 0; at < size; at += 4) {
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, data + at, std::min<std::size_t>(4, size - at));
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    CheckOne(bits);
  }
  return 0;
}
