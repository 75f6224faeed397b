#include "sim/StatsMode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ShownText.h"
#include "play/RandomFile.h"
#include "record/OutputFile.h"
#include "sim/HtmlReport.h"
#include "sim/ManyGames.h"
#include "sim/ProgressLine.h"
#include "sim/StatsReport.h"

namespace battle::sim {

BalanceTally PlayGames(std::int64_t games, std::uint64_t seed, int jobs, std::int64_t max_battles,
                       std::atomic<std::int64_t>& finished, RecordsWriter* records,
                       std::int64_t first_game) {
  const int workers = WorkerCount(games, jobs);
  // One player and one tally per worker, merged at the end: nothing is kept
  // per game, and no two threads write to the same cache line but for the
  // count of games finished.
  struct alignas(64) Worker {
    play::OutcomePlayer player;
    BalanceTally tally;
  };
  std::vector<std::unique_ptr<Worker>> own(static_cast<std::size_t>(workers));
  for (auto& worker : own) worker = std::make_unique<Worker>();
  PlayOnThreads(games, workers, [&](int worker, std::int64_t game) {
    Worker& mine = *own[static_cast<std::size_t>(worker)];
    const play::GameOutcome outcome = mine.player.Play(
        play::GameSeed(seed, static_cast<std::uint64_t>(first_game + game)), max_battles);
    mine.tally.Add(outcome);
    if (records != nullptr) records->Finished(game, outcome);
    finished.fetch_add(1, std::memory_order_relaxed);
  });
  BalanceTally all;
  for (const auto& worker : own) all.Merge(worker->tally);
  return all;
}

int RunStatistics(const StatsOptions& options) {
  // The page's file first: a name that cannot be written is refused before
  // the games are played.
  std::unique_ptr<record::OutputFile> report_file;
  if (options.report) {
    int status = 0;
    report_file = OpenReport(*options.report, options.overwrite, status);
    if (!report_file) return status;
  }
  std::unique_ptr<record::OutputFile> records_file;
  std::optional<RecordsWriter> records;
  if (options.records) {
    // The command line has refused a FILE that exists; one that appears
    // meanwhile is not replaced either.
    record::OutputProblem problem;
    records_file = record::OutputFile::Open(*options.records, {}, problem);
    if (!records_file) {
      std::fprintf(stderr, "battle-sim: --records: %s\n", problem.message.c_str());
      return problem.refused ? kBadUsageStatus : 1;
    }
    // Room for the games that finish ahead of a slow one, some hundred bytes
    // each: plenty for games that take about as long as each other, and a
    // few megabytes at most however many threads.
    const std::int64_t workers = WorkerCount(options.games, options.jobs);
    const auto window = static_cast<std::size_t>(
        std::min(options.games, std::clamp<std::int64_t>(workers * 64, 1024, 65536)));
    records.emplace(records_file->Stream(), *RecordsFormatOf(*options.records), options.seed,
                    window, options.first_game);
    records->Begin();
  }
  std::optional<GamesProgress> progress(options.games);
  const BalanceTally tally =
      PlayGames(options.games, options.seed, options.jobs, options.max_battles, progress->Played(),
                records ? &*records : nullptr, options.first_game);
  progress.reset();
  if (records_file) {
    // A records file that could not be written whole is not left behind, and
    // neither is a report that would seem to go with it.
    std::string error;
    if (!records_file->Commit(error)) {
      std::fprintf(stderr, "battle-sim: --records: %s: %s\n",
                   ShownFileName(*options.records).c_str(), error.c_str());
      return 1;
    }
  }

  const BalanceSummary summary =
      tally.Summarise(options.seed, options.max_battles, options.first_game);
  if (report_file &&
      !FinishReport(*report_file, *options.report,
                    FormatSummaryHtml(summary, {options.command_line, DateNow(), ThisBuild()}))) {
    return 1;
  }
  const std::string report = options.json ? FormatSummaryJson(summary) : FormatSummaryText(summary);
  std::fwrite(report.data(), 1, report.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "battle-sim: cannot write the statistics to stdout\n");
    return 1;
  }
  return 0;
}

}  // namespace battle::sim
