/*
 * Makes text fit for one-line messages and markup. PrintableCharacterLength decides, character by
 * character, what may appear as it is; Escaped copies those characters and spells out the other
 * bytes, and PrintableText, QuotedText and ShownFileName build on the two. Counted and MarkupText
 * stand apart from that path.
 */
#include "platform/ShownText.h"

namespace battle {
namespace {

// How many bytes the character at the start of text takes when it prints as
// itself (printable ASCII, or well-formed UTF-8 that is no control code);
// 0 when it does not.
std::size_t PrintableCharacterLength(std::string_view text) {
  // The cast keeps bytes from 0x80 up positive where char is signed, which the range tests rely
  // on. The text must not be empty, as byte(0) is read at once.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead == 0xc2) {
    length = 2;
    low = 0xa0;  // U+0080 to U+009F are control codes
  } else if (lead > 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut off at the end is refused without reading past it.
  // Only the second byte has a narrowed range; later ones take the full 0x80 to 0xbf.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t at = 2; at < length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xbf) return 0;
  }
  return length;
}

std::string Escaped(std::string_view text, bool quoting) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = PrintableCharacterLength(text.substr(at));
    if (length != 0) {
      const std::string_view character = text.substr(at, length);
      // Without quoting a backslash stays single, so a real newline and a typed \n look alike in
      // PrintableText; QuotedText tells them apart.
      if (quoting && (character == "\"" || character == "\\")) shown += '\\';
      shown += character;
      at += length;
      continue;
    }
    // Just one byte is consumed, so the next is judged afresh: 0xc2 followed by A shows as \xc2A.
    const auto code = static_cast<unsigned char>(text[at++]);
    if (code == '\n') {
      shown += "\\n";
    } else if (code == '\t') {
      shown += "\\t";
    } else if (code == '\r') {
      shown += "\\r";
    } else {
      shown += "\\x";
      shown += kHexDigits[code >> 4];
      shown += kHexDigits[code & 0x0f];
    }
  }
  return shown;
}

}  // namespace

std::string PrintableText(std::string_view text) { return Escaped(text, false); }

std::string QuotedText(std::string_view text) { return '"' + Escaped(text, true) + '"'; }

std::string ShownFileName(std::string_view name) {
  bool plain = !name.empty();
  for (std::size_t at = 0; plain && at < name.size();) {
    const std::size_t length = PrintableCharacterLength(name.substr(at));
    // A length of 0 leaves at where it is, but it also clears plain, which ends the loop.
    plain = length != 0;
    at += length;
  }
  return plain ? std::string(name) : QuotedText(name);
}

std::string Counted(std::int64_t count, std::string_view noun) {
  std::string text = std::to_string(count) + " ";
  text += noun;
  // Zero takes the plural too: "0 frames".
  if (count != 1) text += 's';
  return text;
}

std::string MarkupText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        // Each input character is handled once, so the ampersands added here are not escaped
        // again.
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace battle
