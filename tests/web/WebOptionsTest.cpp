#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/WebOptions.h"

namespace battle {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

TEST(WebOptions, ReadsSeedAndPauseAsBattleSimDoes) {
  const struct {
    Parameters parameters;
    std::optional<std::uint64_t> seed;
    int pause_ms;
  } cases[] = {
      {{}, std::nullopt, 1000},
      {{{"seed", "0"}}, 0, 1000},
      {{{"seed", "18446744073709551615"}}, 18446744073709551615ULL, 1000},
      {{{"seed", "007"}}, 7, 1000},
      {{{"pause-ms", "0"}}, std::nullopt, 0},
      {{{"pause-ms", "3600000"}, {"seed", "42"}}, 42, 3600000},
  };
  for (const auto& c : cases) {
    const WebOptionsParse parse = ParseWebOptions(c.parameters);
    EXPECT_EQ(parse.problem, "");
    EXPECT_EQ(parse.options.seed, c.seed);
    EXPECT_EQ(parse.options.pause_ms, c.pause_ms);
  }
}

TEST(WebOptions, AnyBadParameterGivesOneSentenceAndTheDefaults) {
  const struct {
    Parameters parameters;
    const char* problem_mentions;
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
      {{{"seed", "5"}, {"sead", "5"}}, "does not know: sead"},
      {{{std::string(200, 'x'), ""}}, "does not know: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
  };
  for (const auto& c : cases) {
    const WebOptionsParse parse = ParseWebOptions(c.parameters);
    EXPECT_NE(parse.problem.find(c.problem_mentions), std::string::npos) << parse.problem;
    EXPECT_EQ(parse.problem.find('\n'), std::string::npos);
    EXPECT_LT(parse.problem.size(), 200u);
    EXPECT_EQ(parse.options.seed, std::nullopt) << parse.problem;
    EXPECT_EQ(parse.options.pause_ms, 1000) << parse.problem;
  }
}

}  // namespace
}  // namespace battle
