/*
 * Reads saved runs into shards, proves that together they are one unbroken run of games, and
 * prints the statistics of their added tallies. Each shard is held against the first as it is
 * read; once all are sorted by first game, neighbours are checked for overlaps and holes while
 * their tallies are merged. Output starts only after these checks pass: first the optional HTML
 * page, then text or JSON on stdout.
 */
#include "sim/MergeMode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/ShownText.h"
#include "sim/HtmlReport.h"
#include "sim/SavedRun.h"
#include "sim/SimOptions.h"
#include "sim/StatsReport.h"

namespace battle::sim {
namespace {

struct Shard {
  std::string shown_name;
  SavedRun run;
};

// The values go through C varargs, so strings must come as c_str() and integers in the exact type
// their conversion names. Text past 511 characters is cut.
std::string Format(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// std::int64_t is plain long on some platforms, while %lld takes long long.
long long Long(std::int64_t value) { return static_cast<long long>(value); }

// Version and commit were read from a saved file, so they pass through PrintableText before
// reaching stderr.
std::string BuildName(const BuildId& build) {
  return "battle-sim " + PrintableText(build.version) + " commit " + PrintableText(build.commit);
}

// Why shard b cannot join a run with shard a: it played other games than a
// run of a's would.
std::optional<std::string> Mismatch(const Shard& a, const Shard& b) {
  const std::string both = a.shown_name + " and " + b.shown_name;
  if (a.run.seed != b.run.seed) {
    return Format("%s are of different seeds (%llu and %llu)", both.c_str(),
                  static_cast<unsigned long long>(a.run.seed),
                  static_cast<unsigned long long>(b.run.seed));
  }
  if (a.run.max_battles != b.run.max_battles) {
    return Format("%s stop games at different --max-battles (%lld and %lld)", both.c_str(),
                  Long(a.run.max_battles), Long(b.run.max_battles));
  }
  if (a.run.build.version != b.run.build.version || a.run.build.commit != b.run.build.commit) {
    return both + " were played by different builds (" + BuildName(a.run.build) + " and " +
           BuildName(b.run.build) + "), whose rules may differ";
  }
  return std::nullopt;
}

// Why shards that follow each other in order of their first game do not make
// one run: games that two hold, or that none does.
std::optional<std::string> Gap(const Shard& before, const Shard& after) {
  // One past the last game held: a shard from game 0 with 100 games ends at 100. If the next
  // starts at 50 with 20 games, the shared games are 50 to min(100, 70) - 1 = 69; if it starts at
  // 150, games 100 to 149 are held by none.
  const std::int64_t end = before.run.first_game + before.run.games;
  if (after.run.first_game < end) {
    return Format("%s and %s both hold games %lld to %lld", before.shown_name.c_str(),
                  after.shown_name.c_str(), Long(after.run.first_game),
                  Long(std::min(end, after.run.first_game + after.run.games) - 1));
  }
  if (after.run.first_game > end) {
    return Format("no file holds games %lld to %lld (between %s and %s)", Long(end),
                  Long(after.run.first_game - 1), before.shown_name.c_str(),
                  after.shown_name.c_str());
  }
  return std::nullopt;
}

int Refused(const std::string& why) {
  std::fprintf(stderr, "battle-sim: --merge: %s\n", why.c_str());
  return kBadUsageStatus;
}

}  // namespace

int RunMerge(const MergeOptions& options) {
  std::vector<Shard> shards;
  for (const std::string& path : options.files) {
    Shard shard{ShownFileName(path), {}};
    try {
      shard.run = ReadSavedRun(path);
    } catch (const BadRun& error) {
      return Refused(shard.shown_name + ": " + error.what());
    }
    // Comparing with the first shard is enough: what equals it in seed, limit and build also
    // equals the others.
    if (!shards.empty()) {
      if (auto why = Mismatch(shards.front(), shard)) return Refused(*why);
    }
    shards.push_back(std::move(shard));
  }
  // Gap compares neighbours only, so the files may be named in any order but must be sorted here.
  std::stable_sort(shards.begin(), shards.end(), [](const Shard& left, const Shard& right) {
    return left.run.first_game < right.run.first_game;
  });
  // Needs at least one file in options.files, as front() of an empty vector is undefined.
  BalanceTally all = shards.front().run.tally;
  for (std::size_t index = 1; index < shards.size(); ++index) {
    if (auto why = Gap(shards[index - 1], shards[index])) return Refused(*why);
    all.Merge(shards[index].run.tally);
  }
  const SavedRun& first = shards.front().run;
  // After sorting, the front shard holds the lowest game number, which is where the merged run
  // starts.
  const BalanceSummary summary = all.Summarise(first.seed, first.max_battles, first.first_game);
  // The page comes before stdout, so when it fails nothing has been printed.
  if (options.report) {
    int status = 0;
    const std::unique_ptr<record::OutputFile> file =
        OpenReport(*options.report, options.overwrite, status);
    if (!file) return status;
    const ReportOrigin origin{options.command_line, DateNow(), first.build};
    if (!FinishReport(*file, *options.report, FormatSummaryHtml(summary, origin))) return 1;
  }
  // The run is the shards' builds', not the merging program's.
  const std::string report =
      options.json ? FormatSummaryJson(summary, first.build) : FormatSummaryText(summary);
  std::fwrite(report.data(), 1, report.size(), stdout);
  // A short fwrite above goes unnoticed until here, where ferror reports it; fflush brings out
  // errors in what was still buffered.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "battle-sim: cannot write to stdout: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace battle::sim
