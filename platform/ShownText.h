#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace battle {

// Text from outside (a file name, an option's value, an environment
// variable) as a one-line message may show it, so that nothing can break a
// message into lines or send control codes to a terminal.

// The text with each character that would not print as itself — a control
// code, C1 included, or a byte that is not part of UTF-8 — as a C escape
// ("\n", "\t", "\r", "\x1b", "\x80").
std::string PrintableText(std::string_view text);

// Printable text in double quotes, with " and \ escaped as well.
std::string QuotedText(std::string_view text);

// A file name as it is when every character prints as itself, else quoted.
std::string ShownFileName(std::string_view name);

// A count with its noun, in the plural unless it is one: "1 frame",
// "3 frames".
std::string Counted(std::int64_t count, std::string_view noun);

// Text as XML or HTML character data and attribute values: &, <, > and "
// escaped, every other byte as it is.
std::string MarkupText(std::string_view text);

}  // namespace battle
