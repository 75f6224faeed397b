#pragma once

#include <memory>
#include <string>

#include "record/OutputFile.h"
#include "sim/BalanceStats.h"
#include "sim/StatsReport.h"

namespace battle::sim {

// What the page says of how it was made.
struct ReportOrigin {
  // The command line that made it, as a shell would take it back.
  std::string command_line;
  // When, in UTC: "2026-12-26 16:40 UTC".
  std::string date;
  // The build that played the games (for a merge, the shards').
  BuildId build;
};

// The summary as one self-contained HTML page: the boss table with bars for
// the shares and their intervals, the histograms, the games still going past
// each level, the figures as text, and where the page came from. Inline SVG
// and CSS in the game's colours, no script, nothing fetched.
std::string FormatSummaryHtml(const BalanceSummary& summary, const ReportOrigin& origin);

// The command line, each word quoted for the shell where it needs it.
std::string ShownCommandLine(int argc, const char* const* argv);
// Now, as ReportOrigin::date has it.
std::string DateNow();

// The page's file for --report, opened before the games are played so that a
// name that cannot be written is refused at once: nullptr, with one line on
// stderr and status set to 2 (refused: an existing file without
// --overwrite) or 1.
std::unique_ptr<record::OutputFile> OpenReport(const std::string& path, bool overwrite,
                                               int& status);
// Writes the page whole and gives it its name; false, with one line on
// stderr, when it cannot be written.
bool FinishReport(record::OutputFile& file, const std::string& path, const std::string& page);

}  // namespace battle::sim
