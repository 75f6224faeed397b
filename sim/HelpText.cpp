/*
 * Wraps help text to a width taken from the environment or the terminal. Wrap splits the text into
 * words, gathers them into units that should stay together, and feeds them to a LineBreaker, which
 * fills one line at a time and moves finished lines to its result. Finish must come last, as it
 * adds the line still open and gives the text away.
 */
#include "sim/HelpText.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/WholeNumber.h"

namespace battle::sim {
namespace {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    if (text[start] == ' ' || text[start] == '\n') {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Words joined into the groups that should stay on one line: a bracketed
// group is one unit, every other word its own.
std::vector<std::vector<std::string_view>> Units(const std::vector<std::string_view>& words,
                                                 bool keep_groups) {
  std::vector<std::vector<std::string_view>> units;
  int depth = 0;
  for (const std::string_view word : words) {
    // A new unit starts only outside brackets: "[--seed N] file" gives the units "[--seed N]" and
    // "file". Without keep_groups each word is its own unit.
    if (depth == 0 || !keep_groups) units.emplace_back();
    units.back().push_back(word);
    for (const char character : word) {
      if (character == '(' || character == '[') ++depth;
      // A closing bracket without an opening one must not push the depth below zero, or later
      // words would lose their grouping.
      if ((character == ')' || character == ']') && depth > 0) --depth;
    }
  }
  return units;
}

std::size_t Length(const std::vector<std::string_view>& unit) {
  // One blank between neighbouring words. Units never makes an empty unit, so the subtraction
  // cannot wrap.
  std::size_t length = unit.size() - 1;
  for (const std::string_view word : unit) length += word.size();
  return length;
}

class LineBreaker {
 public:
  LineBreaker(int width, int first_indent, int next_indent)
      : width_(static_cast<std::size_t>(width)),
        next_indent_(static_cast<std::size_t>(next_indent)),
        line_(static_cast<std::size_t>(first_indent), ' '),
        indent_(line_.size()) {}

  // Whether length more characters fit on the current line, or on a fresh one.
  bool FitsHere(std::size_t length) const { return Column(length) <= width_; }
  bool FitsOnFreshLine(std::size_t length) const { return next_indent_ + length <= width_; }

  void Add(std::string_view word) {
    // A word too long for any line goes on an empty line as it is; breaking there would only add a
    // line of blanks.
    if (!Empty() && !FitsHere(word.size())) Break();
    if (!Empty()) line_ += ' ';
    line_ += word;
  }

  void Break() {
    text_ += line_ + '\n';
    line_.assign(next_indent_, ' ');
    indent_ = next_indent_;
  }

  // Compares with the indent of the current line, since the first line's indent can differ from
  // that of the others.
  bool Empty() const { return line_.size() == indent_; }

  std::string Finish() {
    if (!Empty()) Break();
    return std::move(text_);
  }

 private:
  std::size_t Column(std::size_t length) const { return line_.size() + (Empty() ? 0 : 1) + length; }

  std::size_t width_;
  std::size_t next_indent_;
  std::string line_;
  std::size_t indent_;
  std::string text_;
};

}  // namespace

int HelpWidth() {
  int width = 80;
  const char* columns = std::getenv("COLUMNS");
  winsize size{};
  // A non-empty COLUMNS settles the matter; the terminal is asked only when it is unset or empty.
  if (columns != nullptr && *columns != '\0') {
    if (const auto value = ParseWholeNumber(columns, 1, kWidestHelp)) {
      width = static_cast<int>(*value);
    } else if (ParseWholeNumber(columns, 1, UINT64_MAX)) {
      // A number above the widest help still counts as a wish for wide lines, so 500 gives 200 and
      // not the default 80.
      width = kWidestHelp;
    }
  } else if (::isatty(STDOUT_FILENO) != 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
             size.ws_col > 0) {
    width = size.ws_col;
  }
  return std::clamp(width, kNarrowestHelp, kWidestHelp);
}

std::string Wrap(std::string_view text, int width, int first_indent, int next_indent,
                 bool keep_groups) {
  LineBreaker lines(width, first_indent, next_indent);
  for (const auto& unit : Units(Words(text), keep_groups)) {
    const std::size_t length = Length(unit);
    // Moves a group down whole if that helps. At width 30 with 20 columns used, a group of 12
    // needs 20 + 1 + 12 = 33, but after an indent of 4 it takes only 16, so the line breaks first.
    // A group too long even for a fresh line flows on word by word.
    if (unit.size() > 1 && !lines.Empty() && !lines.FitsHere(length) &&
        lines.FitsOnFreshLine(length)) {
      lines.Break();
    }
    for (const std::string_view word : unit) lines.Add(word);
  }
  return lines.Finish();
}

}  // namespace battle::sim
