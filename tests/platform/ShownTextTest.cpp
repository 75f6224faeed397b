// Text from outside as a message shows it: what prints as itself stays,
// everything else becomes a C escape.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ShownText.h"

namespace battle {
namespace {

// Valid UTF-8 and plain double quotes leave a name bare. One byte that can't be shown puts the
// whole name in quotes, and then its own quotes and backslashes are escaped too. C2 9B is
// well-formed UTF-8 but a control character, so both bytes are escaped.
TEST(ShownText, OddFileNamesAreQuoted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/tmp/numbers.random", "/tmp/numbers.random"},
      {"h\xc3\xa9ros \"1\"", "h\xc3\xa9ros \"1\""},
      {"two\nlines", R"("two\nlines")"},
      {"\x1b[31mred", R"("\x1b[31mred")"},
      {"tab\tand\rcr \"q\" \\", R"("tab\tand\rcr \"q\" \\")"},
      {"csi\xc2\x9b"
       "2J",
       R"("csi\xc2\x9b2J")"},
      {"bad\xff\xc3", R"("bad\xff\xc3")"},
      {"del\x7f", R"("del\x7f")"},
      {"", "\"\""},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(ShownFileName(name), shown) << shown;
}

// PrintableText escapes just the unprintable bytes and leaves quotes and backslashes alone, while
// QuotedText adds quotes even around plain or empty text. The bell comes out as \x07 in both.
TEST(ShownText, PrintableAndQuotedText) {
  struct Case {
    std::string text;
    std::string printable;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"--seed", "--seed", R"("--seed")"},
      {R"(say "hi" \)", R"(say "hi" \)", R"("say \"hi\" \\")"},
      {"1\x1b]0;PWN\a\x1b[2J", R"(1\x1b]0;PWN\x07\x1b[2J)", R"("1\x1b]0;PWN\x07\x1b[2J")"},
      {"h\xc3\xa9\xc2\x85", "h\xc3\xa9\\xc2\\x85", "\"h\xc3\xa9\\xc2\\x85\""},
      {"", "", R"("")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintableText(c.text), c.printable) << c.quoted;
    EXPECT_EQ(QuotedText(c.text), c.quoted) << c.quoted;
  }
}

// The singular is for exactly 1, so 0 and -1 take the plural.
TEST(ShownText, CountedInThePluralUnlessOne) {
  EXPECT_EQ(Counted(1, "random number"), "1 random number");
  EXPECT_EQ(Counted(0, "frame"), "0 frames");
  EXPECT_EQ(Counted(2, "game"), "2 games");
  EXPECT_EQ(Counted(-1, "frame"), "-1 frames");
}

}  // namespace
}  // namespace battle
