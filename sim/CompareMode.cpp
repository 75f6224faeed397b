/*
 * Compares two saved statistics runs figure by figure, prints the table and tells through the exit
 * status whether they differ. ReadRun turns each JSON file into a Run or throws BadRun; Rows then
 * pairs the figures, MarkDifferences decides which pairs count as different, and Table lays out
 * the text. Two runs of the same games are held to exact equality, while others are judged by
 * p-values under one joint error level. The status is 0 for no difference, 1 for a difference and
 * kBadUsageStatus when no comparison could be made or written.
 */
#include "sim/CompareMode.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/ShownText.h"
#include "sim/BalanceStats.h"
#include "sim/SavedRun.h"
#include "sim/SimOptions.h"
#include "sim/StatsReport.h"

namespace battle::sim {
namespace {

using nlohmann::json;

// The level at which the whole table may wrongly call anything different.
constexpr double kAlpha = 0.05;

// The arguments reach snprintf unchanged, so strings must come as char pointers and integers cast
// to the type the format names. Text past 255 characters is cut off.
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// A count above its total is refused here, before ShareOf can make a share above 1 of it. 0 of 0
// passes, and the rows show it as a dash.
Share CountedShare(std::int64_t count, std::int64_t of, const char* what) {
  if (count > of) throw BadRun(std::string("more ") + what + " than games");
  return ShareOf(count, of);
}

// A share written as {"count": ..., "of": ...}.
Share ShareField(const json& object, const char* key) {
  const json& share = Field(object, key);
  return CountedShare(WholeField(share, "count"), WholeField(share, "of"), key);
}

// The mean of a histogram and the variance of that mean; empty for fewer than
// two values.
struct MeanOfValues {
  double mean = 0;
  double variance = 0;
};

// One pass over the [value, times] pairs gathers the number of values, their sum and the sum of
// their squares. For [[10, 2], [13, 1]] these are 3, 33 and 369: the mean is 11, the sample
// variance (369 - 3 * 121) / 2 = 3, and the variance of the mean 3 / 3 = 1.
std::optional<MeanOfValues> MeanOf(const json& counts, const char* key) {
  if (!counts.is_array()) throw BadRun(std::string("\"") + key + "\" is not a histogram");
  double n = 0;
  double sum = 0;
  double squares = 0;
  for (const json& pair : counts) {
    // A value may be negative, but the times must be unsigned, so a negative count is refused.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
        !pair[1].is_number_unsigned()) {
      throw BadRun(std::string("\"") + key + "\" is not a histogram");
    }
    const auto value = pair[0].get<double>();
    const auto times = pair[1].get<double>();
    n += times;
    sum += value * times;
    squares += value * value * times;
  }
  // No values would mean dividing by n = 0 below, and a single one by n - 1 = 0.
  if (n < 2) return std::nullopt;
  const double mean = sum / n;
  // When all values are equal, rounding can leave the subtraction slightly below zero; the clamp
  // keeps MeanRow from taking the square root of a negative number.
  const double variance = std::max(0.0, (squares - n * mean * mean) / (n - 1));
  return MeanOfValues{mean, variance / n};
}

// A null spread is valid input, as for a run in which no game ended, and gives an empty median
// rather than an error.
std::optional<std::int64_t> MedianField(const json& object, const char* key) {
  const json& spread = Field(object, key);
  if (spread.is_null()) return std::nullopt;
  return WholeField(spread, "median");
}

struct BossFigures {
  std::string name;
  Share met;
  Share beaten;
  // Unlike the two shares above, whose total is all the run's games, this one may have a total of
  // 0, when no game met the boss.
  Share beaten_when_met;
};

// The figures of one saved run that the table compares.
struct Run {
  // Filled in by RunCompare once ReadRun has returned.
  std::string shown_name;
  std::int64_t games = 0;
  std::uint64_t seed = 0;
  std::int64_t max_battles = 0;
  // Runs saved before shards were told apart all began at game 0.
  std::int64_t first_game = 0;
  std::string version;
  std::string commit;
  Share ended;
  Share endless;
  std::vector<BossFigures> bosses;
  std::optional<MeanOfValues> final_level_mean;
  std::optional<MeanOfValues> battles_mean;
  std::optional<MeanOfValues> defeats_mean;
  std::optional<std::int64_t> final_level_median;
  std::optional<std::int64_t> battles_median;
  std::optional<std::int64_t> seconds_median;
  std::optional<std::int64_t> defeats_median;
  // The histograms as JSON text, which is the same for the same histograms.
  std::string distributions;
};

Run ReadRun(const std::string& path) {
  // The last argument turns off parse exceptions: malformed text yields a discarded value, which
  // becomes a BadRun like the other refusals.
  json whole = json::parse(ReadSavedFile(path), nullptr, false);
  if (whole.is_discarded()) throw BadRun("not JSON");
  if (!whole.is_object()) throw BadRun("not the JSON of --games --json (not an object)");
  Run run;
  run.games = WholeField(whole, "games");
  // With at least one game, the shares of all games have a total above 0, as the interval and the
  // z-test require.
  if (run.games == 0) throw BadRun("a run of no games");
  const json& seed = Field(whole, "seed");
  if (!seed.is_number_unsigned()) throw BadRun("\"seed\" is not a whole number of 0 or more");
  run.seed = seed.get<std::uint64_t>();
  run.max_battles = WholeField(whole, "max_battles");
  if (whole.contains("first_game")) run.first_game = WholeField(whole, "first_game");
  const json& version = Field(whole, "version");
  run.version = TextField(version, "battle_sim");
  run.commit = TextField(version, "commit");
  run.ended = ShareField(whole, "ended_share");
  run.endless = ShareField(whole, "can_no_longer_end_share");
  // ShareField only checks a count against the total written beside it; this ties that total to
  // the run's games. The met and beaten shares below are built from run.games directly.
  if (run.ended.of != run.games || run.endless.of != run.games) {
    throw BadRun("shares of other than all the games");
  }
  const json& bosses = Field(whole, "bosses");
  if (!bosses.is_array() || bosses.empty()) throw BadRun("\"bosses\" is not a list of bosses");
  for (const json& boss : bosses) {
    BossFigures figures;
    // Made printable at once because the name becomes part of the row labels; the version and
    // commit are kept as read until RunLine prints them.
    figures.name = PrintableText(TextField(boss, "name"));
    figures.met = CountedShare(WholeField(boss, "met_games"), run.games, "met_games");
    figures.beaten = CountedShare(WholeField(boss, "beaten_games"), run.games, "beaten_games");
    figures.beaten_when_met = ShareField(boss, "beaten_when_met");
    run.bosses.push_back(figures);
  }
  const json& distributions = Field(whole, "distributions");
  run.final_level_mean = MeanOf(Field(distributions, "final_level"), "final_level");
  run.battles_mean = MeanOf(Field(distributions, "battles"), "battles");
  run.defeats_mean =
      MeanOf(Field(distributions, "defeats_below_level_40"), "defeats_below_level_40");
  const json& ended = Field(whole, "ended_games");
  run.final_level_median = MedianField(ended, "final_level");
  run.battles_median = MedianField(ended, "battles");
  run.seconds_median = MedianField(ended, "game_time_seconds");
  run.defeats_median = MedianField(whole, "defeats_below_level_40");
  // The library keeps object keys sorted, so their order in the file does not matter here, but the
  // order of the pairs within a histogram does.
  run.distributions = distributions.dump();
  return run;
}

// One line of the table: a share, a mean or a median of both runs.
struct Row {
  std::string label;
  std::string a;
  std::string b;
  std::string difference;
  std::string interval;
  // Empty when there is no test for the row.
  std::optional<double> p_value;
  // Any inequality of the underlying figures, tested or not. It decides the mark only when both
  // runs played the same games.
  bool unequal = false;
  // Set by MarkDifferences and printed as the star.
  bool differs = false;
};

std::string ShareCell(const Share& share) {
  if (share.of == 0) return "-";
  return Format("%lld/%lld %6s", static_cast<long long>(share.count),
                static_cast<long long>(share.of), ShownPercent(share).c_str());
}

// Compares counts and totals, not ratios, for unequal: 1/2 and 2/4 are unequal though their
// difference is +0.00. With 40/100 against 50/100 the difference reads +10.00, in percentage
// points. If either total is 0 the row returns early with no p-value, so it takes no part in the
// correction.
Row ShareRow(const std::string& label, const Share& a, const Share& b) {
  Row row{
      label, ShareCell(a), ShareCell(b), "-", "", std::nullopt, a.count != b.count || a.of != b.of,
      false};
  if (a.of == 0 || b.of == 0) return row;
  const Interval<double> interval = DifferenceInterval(a, b);
  row.difference = Format("%+.2f", 100 * (b.share - a.share));
  row.interval = Format("[%+.2f, %+.2f]", 100 * interval.low, 100 * interval.high);
  row.p_value = TwoProportionP(a, b);
  return row;
}

Row MeanRow(const std::string& label, const std::optional<MeanOfValues>& a,
            const std::optional<MeanOfValues>& b) {
  Row row{label,
          a ? Format("%.2f", a->mean) : "-",
          b ? Format("%.2f", b->mean) : "-",
          "-",
          "",
          std::nullopt,
          false,
          false};
  // The variance counts too, so histograms with the same mean but another spread are still
  // unequal.
  row.unequal =
      a.has_value() != b.has_value() || (a && (a->mean != b->mean || a->variance != b->variance));
  if (!a || !b) return row;
  const double difference = b->mean - a->mean;
  // The variances of independent means add up, and 1.96 standard errors either side cover 95% of a
  // normal distribution. Variances of 0.09 and 0.16 give a standard error of 0.5 and a half width
  // of about 0.98.
  const double half = 1.959963984540054 * std::sqrt(a->variance + b->variance);
  row.difference = Format("%+.2f", difference);
  row.interval = Format("[%+.2f, %+.2f]", difference - half, difference + half);
  row.p_value = MeanDifferenceP(a->mean, a->variance, b->mean, b->variance);
  return row;
}

// Each median is cut to whole units before subtracting, so the difference agrees with the two
// cells: 119 and 120 seconds with a unit of 60 show as 1, 2 and +1. Equality is judged on the
// uncut values, so 60 and 119 seconds show as 1, 1 and +0 yet are unequal.
Row MedianRow(const std::string& label, const std::optional<std::int64_t>& a,
              const std::optional<std::int64_t>& b, std::int64_t unit = 1) {
  const auto cell = [unit](const std::optional<std::int64_t>& value) {
    return value ? Format("%lld", static_cast<long long>(*value / unit)) : std::string("-");
  };
  Row row{label, cell(a), cell(b), "-", "", std::nullopt, a != b, false};
  if (a && b) row.difference = Format("%+lld", static_cast<long long>(*b / unit - *a / unit));
  return row;
}

std::string RunLine(const char* letter, const Run& run) {
  // The range is inclusive: 500 games from number 1000 read as games 1000 to 1499.
  const std::string range =
      run.first_game == 0 ? ""
                          : Format(" (games %lld to %lld)", static_cast<long long>(run.first_game),
                                   static_cast<long long>(run.first_game + run.games - 1));
  return Format("%s: %s: %s from seed %llu%s, at most %s each; battle-sim %s, commit %s\n", letter,
                run.shown_name.c_str(), Counted(run.games, "game").c_str(),
                static_cast<unsigned long long>(run.seed), range.c_str(),
                Counted(run.max_battles, "battle").c_str(), PrintableText(run.version).c_str(),
                PrintableText(run.commit).c_str());
}

// Bosses are paired by position, using the length of a's list for both, so the caller must first
// have checked that the lists match.
std::vector<Row> Rows(const Run& a, const Run& b) {
  std::vector<Row> rows;
  rows.push_back(ShareRow("games ended", a.ended, b.ended));
  rows.push_back(ShareRow("games that can no longer end", a.endless, b.endless));
  for (std::size_t index = 0; index < a.bosses.size(); ++index) {
    const BossFigures& first = a.bosses[index];
    const BossFigures& second = b.bosses[index];
    rows.push_back(ShareRow(first.name + ": met", first.met, second.met));
    rows.push_back(ShareRow(first.name + ": beaten", first.beaten, second.beaten));
    rows.push_back(
        ShareRow(first.name + ": beaten, of met", first.beaten_when_met, second.beaten_when_met));
  }
  rows.push_back(MeanRow("final level, mean", a.final_level_mean, b.final_level_mean));
  rows.push_back(MeanRow("battles, mean", a.battles_mean, b.battles_mean));
  rows.push_back(MeanRow("defeats below 40, mean", a.defeats_mean, b.defeats_mean));
  rows.push_back(MedianRow("final level, median", a.final_level_median, b.final_level_median));
  rows.push_back(MedianRow("battles, median", a.battles_median, b.battles_median));
  rows.push_back(MedianRow("game minutes, median", a.seconds_median, b.seconds_median, 60));
  rows.push_back(MedianRow("defeats below 40, median", a.defeats_median, b.defeats_median));
  return rows;
}

// Marks the rows that differ, and returns whether any does.
bool MarkDifferences(std::vector<Row>& rows, bool identical_runs) {
  bool any = false;
  if (identical_runs) {
    for (Row& row : rows) {
      row.differs = row.unequal;
      any = any || row.unequal;
    }
    return any;
  }
  std::vector<double> p_values;
  for (const Row& row : rows) {
    if (row.p_value) p_values.push_back(*row.p_value);
  }
  // One verdict for each p-value, in row order. Of 0.01, 0.03 and 0.04, only the first is
  // significant: it is below 0.05 / 3, but 0.03 exceeds 0.05 / 2, which stops the procedure before
  // 0.04 is tried.
  const std::vector<bool> significant = HolmSignificant(p_values, kAlpha);
  std::size_t next = 0;
  for (Row& row : rows) {
    // Must skip exactly the rows left out when the p-values were gathered, or next would hand
    // verdicts to the wrong rows.
    if (!row.p_value) continue;
    row.differs = significant[next++];
    any = any || row.differs;
  }
  return any;
}

std::string Table(const Run& a, const Run& b, const std::vector<Row>& rows, bool identical_runs,
                  bool distributions_differ, std::size_t tests) {
  std::string text = RunLine("A", a) + RunLine("B", b);
  if (identical_runs) {
    text +=
        "Both runs played the same games (the same numbers, seed and most battles):\n"
        "their figures must be identical, and any difference is a change in the rules.\n";
  }
  text += "\n";
  text += Format("%-33s %19s %19s %7s %16s %7s  %s\n", "figure", "A", "B", "B - A", "95% interval",
                 "p", "differs");
  for (const Row& row : rows) {
    const std::string p = row.p_value ? Format("%.3g", *row.p_value) : "-";
    std::string line =
        Format("%-33s %19s %19s %7s %16s %7s  %s", row.label.c_str(), row.a.c_str(), row.b.c_str(),
               row.difference.c_str(), row.interval.c_str(), p.c_str(), row.differs ? "*" : "");
    // Rows without a star would otherwise end in the padding spaces of the format.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  if (distributions_differ) text += "The histograms of the two runs differ.\n";
  text += "\n";
  text +=
      "Shares are count/games and percent. B - A is in percentage points for shares,\n"
      "with Newcombe's hybrid score interval (from the two Wilson intervals) at 95%\n"
      "and p from a two-proportion z-test; for means, over the histograms, with the\n"
      "normal interval and z-test of the difference. Medians have no test and no mark.\n";
  if (identical_runs) {
    text += "* marks any difference at all.\n";
  } else {
    text += "* marks the differences significant at 5% with Holm's correction over the\n" +
            std::to_string(tests) + " tests of the table.\n";
  }
  return text;
}

}  // namespace

int RunCompare(const CompareOptions& options) {
  Run runs[2];
  const std::string* paths[2] = {&options.first, &options.second};
  for (int index = 0; index < 2; ++index) {
    const std::string shown = ShownFileName(*paths[index]);
    try {
      runs[index] = ReadRun(*paths[index]);
    } catch (const BadRun& error) {
      std::fprintf(stderr, "battle-sim: --compare %s: %s\n", shown.c_str(), error.what());
      return kBadUsageStatus;
    }
    runs[index].shown_name = shown;
  }
  const Run& a = runs[0];
  const Run& b = runs[1];
  if (a.bosses.size() != b.bosses.size()) {
    std::fprintf(stderr, "battle-sim: --compare %s and %s: the runs have different bosses\n",
                 a.shown_name.c_str(), b.shown_name.c_str());
    return kBadUsageStatus;
  }
  // The same bosses in another order are refused as well, since Rows would pair different ones.
  for (std::size_t index = 0; index < a.bosses.size(); ++index) {
    if (a.bosses[index].name != b.bosses[index].name) {
      std::fprintf(stderr, "battle-sim: --compare %s and %s: the runs have different bosses\n",
                   a.shown_name.c_str(), b.shown_name.c_str());
      return kBadUsageStatus;
    }
  }
  // These four settle which games were played. Version and commit are left out on purpose of the
  // test, so that two builds playing the same games are compared exactly.
  const bool identical_runs = a.games == b.games && a.first_game == b.first_game &&
                              a.seed == b.seed && a.max_battles == b.max_battles;
  std::vector<Row> rows = Rows(a, b);
  std::size_t tests = 0;
  for (const Row& row : rows) tests += row.p_value ? 1 : 0;
  bool differs = MarkDifferences(rows, identical_runs);
  // Catches a change that leaves every row equal, such as one in a histogram the table has no row
  // for. Runs of different games are expected to have different histograms, so there it stays
  // false.
  const bool distributions_differ = identical_runs && a.distributions != b.distributions;
  differs = differs || distributions_differ;
  const std::string text = Table(a, b, rows, identical_runs, distributions_differ, tests);
  std::fputs(text.c_str(), stdout);
  // Output may sit in the buffer until the flush, so a full disk or closed pipe may show only
  // here, before the status is chosen.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    // Not 1: a gate must not read a failed write as a difference.
    std::fprintf(stderr, "battle-sim: cannot write to stdout: %s\n", std::strerror(errno));
    return kBadUsageStatus;
  }
  return differs ? 1 : 0;
}

}  // namespace battle::sim
