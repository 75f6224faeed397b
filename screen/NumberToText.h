#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

// Whether the standard library turns a double into text with a given precision
// (libstdc++ does; the libc++ of some toolchains, such as emscripten's, does
// not).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define BATTLE_HAS_FLOAT_TO_CHARS 1
#else
#define BATTLE_HAS_FLOAT_TO_CHARS 0
#endif

namespace battle {

// The text of one number, held in place: formatting the numbers of a screen
// allocates nothing. The longest text, such as "-1.234568E+07", has 13
// characters; there is room for the blank the game puts behind it.
class NumberText {
 public:
  static constexpr std::size_t kCapacity = 16;

  void Append(char character) { characters_[size_++] = character; }
  void Append(std::string_view text) {
    for (const char character : text) Append(character);
  }
  void Append(std::size_t count, char character) {
    for (std::size_t i = 0; i < count; ++i) Append(character);
  }
  // The decimal digits of a whole number of zero or more.
  void AppendDigits(int value) {
    char* const start = characters_.data() + size_;
    size_ += static_cast<std::size_t>(
        std::to_chars(start, characters_.data() + kCapacity, value).ptr - start);
  }
  std::string_view View() const { return {characters_.data(), size_}; }

 private:
  // Only the first size_ characters are ever read.
  std::array<char, kCapacity> characters_;
  std::size_t size_ = 0;
};

// The game's one rule for showing a number: a leading blank (or "-" when
// negative), 7 significant digits with trailing zeros dropped, plain decimal
// for moderate exponents and E notation otherwise. 132 gives " 132", 0.5 gives
// " .5", 12345678 gives " 1.234568E+07".
//
// The seven digits come from std::to_chars where the standard library has it
// for floating point, and from the C library's printf elsewhere; both round
// correctly, so the text is the same on every build.
NumberText FormatNumber(float value);
// The same rule, always through the C library's printf: the path that builds
// without std::to_chars, kept callable so that every build can check it.
NumberText FormatNumberWithCLibrary(float value);
inline std::string NumberToText(float value) { return std::string(FormatNumber(value).View()); }

}  // namespace battle
