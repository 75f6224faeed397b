/*
 * Checks how the names and values handed over by the page become the options of a game. Two table
 * tests feed lists of pairs to ParseWebOptions, one with lists it must accept and one with lists
 * it must refuse, and a third runs UnescapeParameter, which undoes the percent-encoding of a
 * single text. A parse yields a problem sentence beside the options: an empty problem means
 * success, and with a problem the options are expected at their defaults. The rows share no state,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/web/WebOptions.h"

namespace battle {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// The accepted values include both ends of the ranges: seed 0 and 18446744073709551615, the
// largest 64-bit number, pause-ms 0 and 3600000, frame 1 and 100000. Leading zeros are allowed, so
// 007 gives 7. A list without pause-ms must yield 1000.
TEST(WebOptions, ReadsSeedAndPauseAsBattleSimDoes) {
  const struct {
    Parameters parameters;
    std::optional<std::uint64_t> seed;
    int pause_ms;
    bool watch;
    // These defaults let a row that names no moment end after watch, and such a row still checks
    // that frame and chapter stay unset.
    std::optional<std::int64_t> frame = std::nullopt;
    std::optional<std::int64_t> chapter = std::nullopt;
  } cases[] = {
      {{}, std::nullopt, 1000, false},
      {{{"seed", "0"}}, 0, 1000, false},
      {{{"seed", "18446744073709551615"}}, 18446744073709551615ULL, 1000, false},
      {{{"seed", "007"}}, 7, 1000, false},
      {{{"pause-ms", "0"}}, std::nullopt, 0, false},
      {{{"pause-ms", "3600000"}, {"seed", "42"}}, 42, 3600000, false},
      {{{"seed", "42"}, {"watch", ""}}, 42, 1000, true},
      {{{"watch", ""}}, std::nullopt, 1000, true},
      // A moment: the viewer, with or without watch, whatever the order.
      {{{"seed", "7"}, {"frame", "500"}}, 7, 1000, true, 500},
      {{{"frame", "1"}, {"seed", "7"}, {"watch", ""}}, 7, 1000, true, 1},
      {{{"seed", "7"}, {"frame", "100000"}}, 7, 1000, true, 100000},
      {{{"seed", "7"}, {"chapter", "3"}}, 7, 1000, true, std::nullopt, 3},
  };
  for (const auto& c : cases) {
    const WebOptionsParse parse = ParseWebOptions(c.parameters);
    EXPECT_EQ(parse.problem, "");
    EXPECT_EQ(parse.options.seed, c.seed);
    EXPECT_EQ(parse.options.pause_ms, c.pause_ms);
    EXPECT_EQ(parse.options.watch, c.watch);
    EXPECT_EQ(parse.options.frame, c.frame);
    EXPECT_EQ(parse.options.chapter, c.chapter);
  }
}

// 18446744073709551616 is one past the largest 64-bit number, so it must be refused and not wrap
// round to 0. Repeating a parameter is a problem even when both values agree, as with pause-ms 1
// given twice.
TEST(WebOptions, BadParameterOneSentence) {
  const struct {
    Parameters parameters;
    // Only a part of the sentence, so the wording around it may change. The parts that run on to
    // "(it knows" also pin down where the quoted name ends.
    std::string problem_mentions;
  } cases[] = {
      {{{"seed", ""}}, "seed must be a whole number"},
      {{{"seed", "-1"}}, "seed must be a whole number"},
      {{{"seed", "+1"}}, "seed must be a whole number"},
      {{{"seed", " 1"}}, "seed must be a whole number"},
      {{{"seed", "1e3"}}, "seed must be a whole number"},
      {{{"seed", "0x10"}}, "seed must be a whole number"},
      {{{"seed", "18446744073709551616"}}, "seed must be a whole number"},
      {{{"pause-ms", "3600001"}, {"seed", "5"}}, "pause-ms must be a whole number"},
      {{{"pause-ms", "fast"}}, "pause-ms must be a whole number"},
      {{{"seed", "1"}, {"seed", "2"}}, "seed more than once"},
      {{{"pause-ms", "1"}, {"pause-ms", "1"}}, "pause-ms more than once"},
      {{{"seed", "5"}, {"sead", "5"}}, "does not know: \"sead\" (it knows"},
      // A zero byte ends no value nor name early: "?seed=7%00" is no seed 7.
      {{{"seed", std::string("7\0", 2)}}, "seed must be a whole number"},
      {{{"seed", "7"}, {"pause-ms", std::string("5\0", 2)}}, "pause-ms must be a whole number"},
      {{{std::string("seed\0", 5), "7"}}, R"(does not know: "seed\x00" (it knows)"},
      // A long name is cut between characters: é is two bytes, the 40th and 41st.
      {{{std::string(39, 'x') + "\xc3\xa9" + std::string(20, 'y'), ""}},
       "does not know: \"" + std::string(39, 'x') + "\"... (it knows"},
      {{{std::string(38, 'x') + "\xc3\xa9" + std::string(20, 'y'), ""}},
       "does not know: \"" + std::string(38, 'x') + "\xc3\xa9\"... (it knows"},
      // The viewer keeps its own pace.
      {{{"seed", "7"}, {"watch", ""}, {"pause-ms", "0"}}, "pause-ms is for the game played"},
      {{{"pause-ms", "200"}, {"seed", "7"}, {"frame", "9"}}, "pause-ms is for the game played"},
      {{{"watch", "yes"}, {"seed", "5"}}, "watch takes no value"},
      {{{"watch", ""}, {"watch", ""}}, "watch more than once"},
      {{{std::string(200, 'x'), ""}},
       "does not know: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"..."},
      {{{"seed", "7"}, {"frame", "0"}}, "frame must be a whole number from 1 to 100000"},
      {{{"seed", "7"}, {"frame", "100001"}}, "frame must be a whole number"},
      {{{"seed", "7"}, {"chapter", "x"}}, "chapter must be a whole number"},
      {{{"seed", "7"}, {"frame", "2"}, {"frame", "2"}}, "frame more than once"},
      {{{"seed", "7"}, {"frame", "2"}, {"chapter", "2"}}, "both frame and chapter"},
      {{{"frame", "500"}}, "needs the game's seed"},
      {{{"chapter", "1"}, {"watch", ""}}, "needs the game's seed"},
  };
  for (const auto& c : cases) {
    const WebOptionsParse parse = ParseWebOptions(c.parameters);
    EXPECT_NE(parse.problem.find(c.problem_mentions), std::string::npos) << parse.problem;
    EXPECT_EQ(parse.problem.find('\n'), std::string::npos);
    // This must hold even for the name of 200 bytes, which fits only because the sentence quotes a
    // shortened form of it.
    EXPECT_LT(parse.problem.size(), 200u);
    // One bad parameter discards the good ones too: seed 7 followed by frame 0 must leave no seed.
    EXPECT_EQ(parse.options.seed, std::nullopt) << parse.problem;
    EXPECT_EQ(parse.options.pause_ms, 1000) << parse.problem;
    EXPECT_FALSE(parse.options.watch) << parse.problem;
    EXPECT_EQ(parse.options.frame, std::nullopt) << parse.problem;
  }
}

// The page hands names and values over percent-encoded: a zero byte comes
// through, and a stray "%" stays itself.
TEST(WebOptions, UnescapesWhatThePageEncoded) {
  const struct {
    const char* encoded;
    // A std::string built with its length, because a plain literal would be read only up to its
    // zero byte.
    std::string text;
  } cases[] = {
      {"7%00", std::string("7\0", 2)},
      {"%00", std::string("\0", 1)},
      {"pause-ms", "pause-ms"},
      {"%C3%A9t%c3%a9", "\xc3\xa9t\xc3\xa9"},
      {"100%25", "100%"},
      {"%", "%"},
      {"a%2", "a%2"},
      {"%zz%4g", "%zz%4g"},
      {"", ""},
  };
  // Only a percent sign with two hex digits after it, in either case, is decoded, so a%2 and %4g
  // come through unchanged.
  for (const auto& c : cases) EXPECT_EQ(UnescapeParameter(c.encoded), c.text) << c.encoded;
}

}  // namespace
}  // namespace battle
