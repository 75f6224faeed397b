#pragma once

#include <string>

#include "sim/BalanceStats.h"

namespace battle::sim {

// The summary as a person reads it, several lines ending in a newline.
std::string FormatSummaryText(const BalanceSummary& summary);
// The build that played a run's games, as its JSON names it.
struct BuildId {
  std::string version;
  std::string commit;
};
// This program's build.
BuildId ThisBuild();

// The same figures as one JSON object on one line, ending in a newline, with
// the histograms behind them (all that --merge needs to add runs together)
// and the build that played the games.
std::string FormatSummaryJson(const BalanceSummary& summary, const BuildId& build = ThisBuild());
// A share in percent to one place, as the report shows it: never 0.0 for
// some nor 100.0 for less than all.
std::string ShownPercent(const Share& share);
// Its interval as the report shows it: "[62.5, 63.9]", an end 0.0 or 100.0
// only when it is exactly that.
std::string ShownInterval(const Interval<double>& interval);
// Game time as a person watching sits through it: "12 h 05 min".
std::string HoursAndMinutes(std::int64_t seconds);
// The project's version, and the commit it was configured from ("unknown"
// outside a checkout).
std::string BuildVersion();
std::string BuildCommit();

}  // namespace battle::sim
