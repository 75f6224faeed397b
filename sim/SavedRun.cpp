/*
 * Loads the JSON that battle-sim printed for a run of games and rebuilds the tally behind it,
 * refusing a file whose figures do not follow from its counts. ReadSavedRun drives the work:
 * ReadSavedFile gets the text, the field readers pull out typed values, and the counts are tested
 * against each other before BalanceTally takes them. The rebuilt tally is then formatted again and
 * must equal the file. Refusals are thrown as BadRun, so no half-filled SavedRun gets out.
 */
#include "sim/SavedRun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "game/BossTable.h"

namespace battle::sim {
namespace {

using nlohmann::json;

constexpr std::size_t kLargestFile = 16U << 20U;

// Far more than any run plays, and small enough that no sum of a histogram's
// values over its counts can overflow.
constexpr std::int64_t kLargestFigure = std::numeric_limits<std::int32_t>::max();

// [[value, count], ...]: whole values of 0 or more, each with a count of 1
// or more.
Entries EntriesField(const json& object, const char* key) {
  const json& counts = Field(object, key);
  const BadRun bad(std::string("\"") + key + "\" is not a histogram");
  if (!counts.is_array()) throw bad;
  Entries entries;
  std::int64_t total = 0;
  for (const json& pair : counts) {
    // The parser stores a whole number without a minus sign as unsigned, so -1 and 2.0 are refused
    // here without a test of their own.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_unsigned() ||
        !pair[1].is_number_unsigned()) {
      throw bad;
    }
    const auto value = pair[0].get<std::uint64_t>();
    const auto times = pair[1].get<std::uint64_t>();
    if (value > kLargestFigure || times < 1 || times > kLargestFigure) throw bad;
    // Both terms are at most 2147483647 here, so the sum fits std::int64_t before it is tested.
    // The limit on the total also keeps value times count, summed over the histogram, at or below
    // about 4.6e18, under the 9.2e18 that std::int64_t holds.
    total += static_cast<std::int64_t>(times);
    if (total > kLargestFigure) throw BadRun(std::string("\"") + key + "\" holds too many games");
    entries.emplace_back(static_cast<std::int64_t>(value), static_cast<std::int64_t>(times));
  }
  return entries;
}

std::int64_t CountField(const json& object, const char* key) {
  const std::int64_t count = WholeField(object, key);
  if (count > kLargestFigure) throw BadRun(std::string("\"") + key + "\" is too large");
  return count;
}

}  // namespace

std::string ReadSavedFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw BadRun(std::strerror(errno));
  std::string text;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    text.append(block, got);
    // Tested inside the loop so that an endless source stops at most one block past the limit. The
    // file is closed by hand before the throw, as nothing else closes it.
    if (text.size() > kLargestFile) {
      std::fclose(file);
      throw BadRun("too large for the JSON of --games --json");
    }
  }
  // errno is saved before std::fclose can change it. On Linux a directory opens without an error
  // and is refused only here, when the read fails.
  const int error = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (error != 0) throw BadRun(std::strerror(error));
  return text;
}

// The result refers into object, which must outlive it. The test for the key comes first because
// operator[] on a const json is undefined for a key that is missing.
const json& Field(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) {
    throw BadRun(std::string("not the JSON of --games --json (no \"") + key + "\")");
  }
  return object[key];
}

std::int64_t WholeField(const json& object, const char* key) {
  const json& value = Field(object, key);
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  // Also reached by an unsigned number above the signed maximum, for which is_number_integer is
  // true: 9223372036854775808 converts to a negative value, fails this test and is refused.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return value.get<std::int64_t>();
  }
  throw BadRun(std::string("\"") + key + "\" is not a whole number of 0 or more");
}

std::string TextField(const json& object, const char* key) {
  const json& value = Field(object, key);
  if (!value.is_string()) throw BadRun(std::string("\"") + key + "\" is not text");
  return value.get<std::string>();
}

SavedRun ReadSavedRun(const std::string& path) {
  // With exceptions off, bad JSON comes back as a discarded value, so it can be refused as a
  // BadRun like the rest.
  const json whole = json::parse(ReadSavedFile(path), nullptr, false);
  if (whole.is_discarded()) throw BadRun("not JSON");
  if (!whole.is_object()) throw BadRun("not the JSON of --games --json (not an object)");
  SavedRun run;
  const json& seed = Field(whole, "seed");
  // Read apart from WholeField because a seed may use all 64 bits.
  if (!seed.is_number_unsigned()) throw BadRun("\"seed\" is not a whole number of 0 or more");
  run.seed = seed.get<std::uint64_t>();
  run.max_battles = WholeField(whole, "max_battles");
  run.first_game = WholeField(whole, "first_game");
  run.games = CountField(whole, "games");
  if (run.games == 0) throw BadRun("a run of no games");
  // Subtracts rather than adds, as first_game + games is the very sum that could overflow.
  if (run.first_game > std::numeric_limits<std::int64_t>::max() - run.games) {
    throw BadRun("\"first_game\" is too large");
  }
  const json& version = Field(whole, "version");
  run.build = {TextField(version, "battle_sim"), TextField(version, "commit")};

  TallyCounts counts;
  counts.games = run.games;
  counts.endless = CountField(whole, "can_no_longer_end");
  counts.total_battles = WholeField(whole, "total_battles");
  const json& distributions = Field(whole, "distributions");
  counts.final_levels = EntriesField(distributions, "final_level");
  counts.battles = EntriesField(distributions, "battles");
  counts.seconds = EntriesField(distributions, "game_time_seconds");
  counts.defeats_per_game = EntriesField(distributions, "defeats_below_level_40");
  const json& bosses = Field(whole, "bosses");
  const json& met_levels = Field(distributions, "boss_met_at_level");
  if (!bosses.is_array() || bosses.size() != kBossTable.size() || !met_levels.is_array() ||
      met_levels.size() != kBossTable.size()) {
    throw BadRun("not the bosses of this game");
  }
  for (std::size_t boss = 0; boss < kBossTable.size(); ++boss) {
    counts.fought[boss] = CountField(bosses[boss], "met_games");
    counts.beaten[boss] = CountField(bosses[boss], "beaten_games");
    counts.met_levels[boss] = EntriesField(met_levels[boss], "counts");
  }
  // The counts must fit together before any figure is made of them.
  const auto total = [](const Entries& entries) {
    std::int64_t games = 0;
    for (const auto& [value, times] : entries) games += times;
    return games;
  };
  // Games with a final level are those that ended. With 1000 games and 990 of them ended, battles
  // and seconds must add up to 990, defeats to 1000, and at most 10 may be endless.
  const std::int64_t ended = total(counts.final_levels);
  bool fit = ended <= run.games && total(counts.battles) == ended &&
             total(counts.seconds) == ended && total(counts.defeats_per_game) == run.games &&
             counts.endless <= run.games - ended;
  for (std::size_t boss = 0; boss < kBossTable.size(); ++boss) {
    fit = fit && counts.beaten[boss] <= counts.fought[boss] && counts.fought[boss] <= run.games &&
          total(counts.met_levels[boss]) == counts.fought[boss];
  }
  if (!fit)
    throw BadRun("its counts do not fit together (not an unchanged output of --games --json)");
  run.tally = BalanceTally(counts);
  // Every figure follows from the counts: the file must be what they give,
  // down to the last share and interval, or something changed it.
  const json again = json::parse(
      FormatSummaryJson(run.tally.Summarise(run.seed, run.max_battles, run.first_game), run.build));
  // Compares parsed values, so spacing and the order of keys do not matter, while a key too many
  // or too few does.
  if (again != whole) {
    throw BadRun(
        "its figures are not the ones its counts give (not an unchanged output of "
        "--games --json)");
  }
  return run;
}

}  // namespace battle::sim
