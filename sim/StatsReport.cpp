/*
 * Turns a finished BalanceSummary into a table for a person or one line of JSON for a program, and
 * hands either back as a string without writing to any stream. The text side joins rows made by
 * small helpers, which all print through Format. The JSON side builds one nested value from
 * helpers that turn a missing spread, or a share of no games, into null. Apart from the survival
 * fractions, the statistics arrive already computed, so a wrong median or interval has its cause
 * in the summary. No call leaves state behind for the next.
 */
#include "sim/StatsReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/ShownText.h"

namespace battle::sim {
namespace {

// Holds 199 characters and the terminator; snprintf cuts anything longer, a final newline
// included, so long text is joined from several calls. The values go through C varargs: a string
// must be passed as c_str() and a number must have exactly the type its conversion names.
std::string Format(const char* format, auto... values) {
  char line[200];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// std::int64_t is plain long on some platforms, while %lld needs long long.
long long Long(std::int64_t value) { return static_cast<long long>(value); }

// A share in percent to one place, which shows 0.0 only for none and 100.0
// only for all: what rounds there otherwise shows as "<0.1" or ">99.9".
std::string Percent(double share, bool none, bool all) {
  // The flags come from exact counts or ends and are tested before the rounded value. 1 game of
  // 10000 has share 0.0001 and shows "<0.1"; 9999 of 10000 shows ">99.9".
  if (none) return "0.0";
  if (all) return "100.0";
  // Below 0.0005, that is 0.05 percent, one decimal place would print 0.0; from 0.9995 up it would
  // print 100.0.
  if (share < 0.0005) return "<0.1";
  if (share >= 0.9995) return ">99.9";
  return Format("%.1f", 100 * share);
}

// For a share of no games both flags are true, and the none test, coming first, gives "0.0".
std::string Percent(const Share& share) {
  return Percent(share.share, share.count == 0, share.count == share.of);
}

// "[62.5, 63.9]": an end shows 0.0 or 100.0 only when it is exactly that.
std::string PercentInterval(const Interval<double>& interval) {
  // An interval has no counts to go by, so its ends are compared with 0 and 1 exactly: 0.0002 to
  // 0.0121 gives "[<0.1, 1.2]". The longest result has 14 characters, which fits the tables'
  // 15-wide column.
  return "[" + Percent(interval.low, interval.low == 0, interval.low == 1) + ", " +
         Percent(interval.high, interval.high == 0, interval.high == 1) + "]";
}

// The indent of 2 and the label width of 14 add up to the 16 of the heading in FormatSummaryText;
// change the widths here, there and in TimeRow together.
std::string SpreadRow(const char* label, const Spread& spread) {
  return Format("  %-14s %12lld %12lld %16lld %12lld\n", label, Long(spread.min),
                Long(spread.median), Long(spread.p90), Long(spread.max)) +
         Format("    95%% intervals: median %lld to %lld, 90th percentile %lld to %lld\n",
                Long(spread.median_interval.low), Long(spread.median_interval.high),
                Long(spread.p90_interval.low), Long(spread.p90_interval.high));
}

// The temporary strings live until the whole Format call has returned, so their c_str() pointers
// stay valid while it prints.
std::string TimeRow(const Spread& spread) {
  return Format("  %-14s %12s %12s %16s %12s\n", "game time", HoursAndMinutes(spread.min).c_str(),
                HoursAndMinutes(spread.median).c_str(), HoursAndMinutes(spread.p90).c_str(),
                HoursAndMinutes(spread.max).c_str()) +
         Format("    95%% intervals: median %s to %s, 90th percentile %s to %s\n",
                HoursAndMinutes(spread.median_interval.low).c_str(),
                HoursAndMinutes(spread.median_interval.high).c_str(),
                HoursAndMinutes(spread.p90_interval.low).c_str(),
                HoursAndMinutes(spread.p90_interval.high).c_str());
}

std::string BossRows(const BalanceSummary& summary) {
  std::string text;
  text += Format("%-20s %29s %29s\n", "", "met in (of all games)", "beaten in (of all games)");
  text += Format("%-20s %7s %6s %15s %7s %6s %15s\n", "boss", "games", "%", "95% interval", "games",
                 "%", "95% interval");
  for (const BossShares& boss : summary.bosses) {
    // %s reads up to a null terminator, which this copy is sure to have.
    const std::string name(boss.name);
    text +=
        Format("  %-18s %7lld %6s %15s %7lld %6s %15s\n", name.c_str(), Long(boss.met_share.count),
               Percent(boss.met_share).c_str(), PercentInterval(boss.met_share.interval).c_str(),
               Long(boss.beaten_share.count), Percent(boss.beaten_share).c_str(),
               PercentInterval(boss.beaten_share.interval).c_str());
  }
  text += "\n";
  text += Format("%-20s %28s\n", "", "beaten (of the games that met it)");
  text += Format("%-20s %7s %6s %15s\n", "boss", "games", "%", "95% interval");
  for (const BossShares& boss : summary.bosses) {
    const std::string name(boss.name);
    const Share& share = boss.beaten_when_met;
    // Percent would show "0.0" here, which would read as a boss that was met and never beaten.
    if (share.of == 0) {
      text += Format("  %-18s %7s\n", name.c_str(), "never met");
      continue;
    }
    text += Format("  %-18s %7lld %6s %15s  of %lld\n", name.c_str(), Long(share.count),
                   Percent(share).c_str(), PercentInterval(share.interval).c_str(), Long(share.of));
  }
  return text;
}

// Calling array() keeps the pair an array; a bare brace list of pairs that start with strings
// would become an object.
nlohmann::json Pair(auto low, auto high) { return nlohmann::json::array({low, high}); }

// A missing spread becomes null while its key stays in the report, so a reader finds the same keys
// in every run.
nlohmann::json SpreadJson(const std::optional<Spread>& spread) {
  if (!spread) return nullptr;
  return {{"min", spread->min},
          {"median", spread->median},
          {"p90", spread->p90},
          {"max", spread->max},
          {"median_95", Pair(spread->median_interval.low, spread->median_interval.high)},
          {"p90_95", Pair(spread->p90_interval.low, spread->p90_interval.high)}};
}

// A share of no games has neither a value nor an interval.
nlohmann::json ShareJson(const Share& share) {
  if (share.of == 0) return {{"count", 0}, {"of", 0}, {"share", nullptr}, {"share_95", nullptr}};
  return {{"count", share.count},
          {"of", share.of},
          {"share", share.share},
          {"share_95", Pair(share.interval.low, share.interval.high)}};
}

// [[value, count], ...], smallest value first.
nlohmann::json CountsJson(const Entries& entries) {
  // Starts as an empty array because a default json value is null: no entries must give [], and 12
  // seen 3 times, then 15 once, gives [[12,3],[15,1]].
  nlohmann::json counts = nlohmann::json::array();
  for (const auto& [value, times] : entries) counts.push_back(Pair(value, times));
  return counts;
}

}  // namespace

// Both divisions drop the remainder: 43530 seconds are 725 whole minutes, shown as "12 h 05 min",
// and the last 30 seconds vanish.
std::string HoursAndMinutes(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  return Format("%lld h %02lld min", Long(minutes / 60), Long(minutes % 60));
}

std::string ShownPercent(const Share& share) { return Percent(share); }

std::string ShownInterval(const Interval<double>& interval) { return PercentInterval(interval); }

std::string BuildVersion() { return BATTLE_SIM_VERSION; }

std::string BuildCommit() { return BATTLE_SIM_COMMIT; }

// Filled by position, so the order has to follow the members of BuildId.
BuildId ThisBuild() { return {BuildVersion(), BuildCommit()}; }

std::string FormatSummaryText(const BalanceSummary& summary) {
  std::string text;
  // A shard names its games; a whole run from game 0 needs not.
  const std::string range = summary.first_game == 0
                                ? ""
                                : Format(" (games %lld to %lld)", Long(summary.first_game),
                                         Long(summary.first_game + summary.games - 1));
  // The range includes its last game: 500 games from game 1000 are headed "(games 1000 to 1499)".
  text += Format("%s from seed %llu%s, at most %s each\n", Counted(summary.games, "game").c_str(),
                 static_cast<unsigned long long>(summary.seed), range.c_str(),
                 Counted(summary.max_battles, "battle").c_str());
  text +=
      Format("games ended: %lld (%s%% %s), still going: %lld (%lld of them can no longer end)\n",
             Long(summary.ended), Percent(summary.ended_share).c_str(),
             PercentInterval(summary.ended_share.interval).c_str(), Long(summary.still_going),
             Long(summary.endless));
  text += Format("battles fought in all: %lld\n", Long(summary.total_battles));
  text += "\n";
  // This one test also vouches for battles and seconds, which are dereferenced below, so the
  // summary must set all three together.
  if (summary.final_level) {
    text += Format("%-16s %12s %12s %16s %12s\n", "ended games", "minimum", "median",
                   "90th percentile", "maximum");
    text += SpreadRow("final level", *summary.final_level);
    text += SpreadRow("battles", *summary.battles);
    text += TimeRow(*summary.seconds);
  } else {
    text += "ended games: none\n";
  }
  text += "\n";
  text += BossRows(summary);
  text += "\n";
  text += Format("defeats below level 40 per game: %.2f (mean; 95%% interval %.2f to %.2f)\n",
                 summary.defeats_below_final_level_per_game, summary.defeats_mean.interval.low,
                 summary.defeats_mean.interval.high);
  // Tested apart from final_level, since this spread may be present when no game has ended.
  if (summary.defeats) {
    const Spread& defeats = *summary.defeats;
    text += Format(
        "  minimum %lld, median %lld (%lld to %lld), 90th percentile %lld (%lld to %lld), "
        "maximum %lld\n",
        Long(defeats.min), Long(defeats.median), Long(defeats.median_interval.low),
        Long(defeats.median_interval.high), Long(defeats.p90), Long(defeats.p90_interval.low),
        Long(defeats.p90_interval.high), Long(defeats.max));
  }
  text += "\n";
  // Appended directly: Format would cut this text at 199 characters and take its percent signs for
  // conversions.
  text +=
      "The intervals are 95% confidence intervals for all the games such a run could\n"
      "play: Wilson score intervals for the shares, order statistics for the median and\n"
      "the 90th percentile, the normal approximation for the mean.\n";
  return text;
}

std::string FormatSummaryJson(const BalanceSummary& summary, const BuildId& build) {
  nlohmann::json bosses = nlohmann::json::array();
  nlohmann::json met_levels = nlohmann::json::array();
  for (const BossShares& boss : summary.bosses) {
    // "met" and "beaten" come from the boss's own totals, whereas the keys in _games and _95 come
    // from its shares, so each interval belongs to the _games count before it.
    bosses.push_back(
        {{"name", boss.name},
         {"met", boss.fought},
         {"beaten", boss.beaten},
         {"met_games", boss.met_share.count},
         {"met_95", Pair(boss.met_share.interval.low, boss.met_share.interval.high)},
         {"beaten_games", boss.beaten_share.count},
         {"beaten_95", Pair(boss.beaten_share.interval.low, boss.beaten_share.interval.high)},
         {"beaten_when_met", ShareJson(boss.beaten_when_met)},
         {"met_at_level", SpreadJson(boss.met_level)}});
    // Filled in the same pass as bosses, so both arrays list the bosses in the same order.
    met_levels.push_back({{"name", boss.name}, {"counts", CountsJson(boss.met_level_counts)}});
  }
  nlohmann::json survival = nlohmann::json::array();
  for (const auto& [level, going] : summary.still_going_past_level) {
    // Each entry is [level, games still going, fraction]. Both counts are cast before dividing, so
    // 250 of 1000 gives 0.25 and not 0; with no games, 0/0 would be NaN, which dump() writes as
    // null.
    survival.push_back({level, going,
                        summary.games == 0
                            ? 0.0
                            : static_cast<double>(going) / static_cast<double>(summary.games)});
  }
  // The library's default object sorts its keys, so the printed order is alphabetical and not the
  // one written here.
  const nlohmann::json report = {
      {"seed", summary.seed},
      {"first_game", summary.first_game},
      {"games", summary.games},
      {"max_battles", summary.max_battles},
      {"ended", summary.ended},
      {"still_going", summary.still_going},
      {"can_no_longer_end", summary.endless},
      {"ended_share", ShareJson(summary.ended_share)},
      {"can_no_longer_end_share", ShareJson(summary.endless_share)},
      {"ended_games",
       {{"final_level", SpreadJson(summary.final_level)},
        {"battles", SpreadJson(summary.battles)},
        {"game_time_seconds", SpreadJson(summary.seconds)}}},
      {"bosses", bosses},
      {"defeats_below_level_40_per_game", summary.defeats_below_final_level_per_game},
      {"defeats_below_level_40_per_game_95",
       Pair(summary.defeats_mean.interval.low, summary.defeats_mean.interval.high)},
      {"defeats_below_level_40", SpreadJson(summary.defeats)},
      {"total_battles", summary.total_battles},
      {"distributions",
       {{"final_level", CountsJson(summary.final_level_counts)},
        {"battles", CountsJson(summary.battles_counts)},
        {"game_time_minutes", CountsJson(summary.minutes_counts)},
        {"game_time_seconds", CountsJson(summary.seconds_counts)},
        {"defeats_below_level_40", CountsJson(summary.defeats_counts)},
        {"boss_met_at_level", met_levels}}},
      {"still_going_past_level", survival},
      {"version", {{"battle_sim", build.version}, {"commit", build.commit}}},
  };
  // dump() without an indent adds no line breaks and escapes those inside strings, so the newline
  // added here is the only one.
  return report.dump() + "\n";
}

}  // namespace battle::sim
