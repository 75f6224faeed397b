#include "sim/StatsReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace battle::sim {
namespace {

std::string Format(const char* format, auto... values) {
  char line[160];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

std::string SpreadRow(const char* label, const Spread& spread) {
  return Format("  %-12s %12lld %12lld %12lld %12lld\n", label, static_cast<long long>(spread.min),
                static_cast<long long>(spread.median), static_cast<long long>(spread.p90),
                static_cast<long long>(spread.max));
}

std::string TimeRow(const Spread& spread) {
  return Format("  %-12s %12s %12s %12s %12s\n", "game time", HoursAndMinutes(spread.min).c_str(),
                HoursAndMinutes(spread.median).c_str(), HoursAndMinutes(spread.p90).c_str(),
                HoursAndMinutes(spread.max).c_str());
}

nlohmann::json SpreadJson(const std::optional<Spread>& spread) {
  if (!spread) return nullptr;
  return {
      {"min", spread->min}, {"median", spread->median}, {"p90", spread->p90}, {"max", spread->max}};
}

}  // namespace

std::string HoursAndMinutes(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  return Format("%lld h %02lld min", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
}

std::string FormatSummaryText(const BalanceSummary& summary) {
  std::string text;
  text +=
      Format("%lld games from seed %llu, at most %lld battles each\n",
             static_cast<long long>(summary.games), static_cast<unsigned long long>(summary.seed),
             static_cast<long long>(summary.max_battles));
  text += Format("games ended: %lld, still going: %lld (%lld of them can no longer end)\n",
                 static_cast<long long>(summary.ended), static_cast<long long>(summary.still_going),
                 static_cast<long long>(summary.endless));
  text += Format("battles fought in all: %lld\n", static_cast<long long>(summary.total_battles));
  text += "\n";
  if (summary.final_level) {
    text += Format("%-14s %12s %12s %12s %12s\n", "ended games", "min", "median", "90%", "max");
    text += SpreadRow("final level", *summary.final_level);
    text += SpreadRow("battles", *summary.battles);
    text += TimeRow(*summary.seconds);
  } else {
    text += "ended games: none\n";
  }
  text += "\n";
  text += Format("%-20s %8s %8s\n", "boss", "met", "beaten");
  for (const BossShares& boss : summary.bosses) {
    const std::string name(boss.name);
    text += Format("  %-18s %7.1f%% %7.1f%%\n", name.c_str(), 100 * boss.fought, 100 * boss.beaten);
  }
  text += "\n";
  text +=
      Format("defeats below level 40 per game: %.2f\n", summary.defeats_below_final_level_per_game);
  return text;
}

std::string FormatSummaryJson(const BalanceSummary& summary) {
  nlohmann::json bosses = nlohmann::json::array();
  for (const BossShares& boss : summary.bosses) {
    bosses.push_back({{"name", boss.name}, {"met", boss.fought}, {"beaten", boss.beaten}});
  }
  const nlohmann::json report = {
      {"seed", summary.seed},
      {"games", summary.games},
      {"max_battles", summary.max_battles},
      {"ended", summary.ended},
      {"still_going", summary.still_going},
      {"can_no_longer_end", summary.endless},
      {"ended_games",
       {{"final_level", SpreadJson(summary.final_level)},
        {"battles", SpreadJson(summary.battles)},
        {"game_time_seconds", SpreadJson(summary.seconds)}}},
      {"bosses", bosses},
      {"defeats_below_level_40_per_game", summary.defeats_below_final_level_per_game},
      {"total_battles", summary.total_battles},
  };
  return report.dump() + "\n";
}

}  // namespace battle::sim
