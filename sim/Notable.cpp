/*
 * Plays a run of seeded games, boils each down to a GameSummary, and picks the game that stands
 * out for each kind of NotableGame. The playing is spread over threads, each game writing only its
 * own slot of a vector; the picking is a single pass in game order after the threads have joined.
 * That split keeps the outcome independent of the thread count. The chosen games are then laid out
 * as a text table with a page address per row.
 */
#include "sim/Notable.h"

#include <algorithm>
#include <cstdio>

#include "game/Outcome.h"
#include "platform/ShownText.h"
#include "play/GameOutcome.h"
#include "play/Moments.h"
#include "sim/ManyGames.h"

namespace battle::sim {
namespace {

// The boss whose beating the search looks for: the last of the table.
constexpr Opponent kLastBoss = kBossTable.back().boss;

}  // namespace

using play::GamePlay;
using play::Moment;
using play::PlayGame;
using play::PlayLimits;

// Walks the chapters of one played game and keeps just the frames and counts the search compares,
// so that the whole play need not stay in memory for each game.
GameSummary SummariseGame(std::uint64_t seed, std::int64_t max_frames) {
  const GamePlay play =
      PlayGame(std::make_unique<SeededRandom>(seed), PlayLimits{max_frames, true});
  GameSummary summary;
  summary.seed = seed;
  summary.frames = play.frames;
  summary.ended = play.ended;
  summary.final_level = play.final_level;
  for (const Moment& chapter : play.chapters) {
    switch (chapter.kind) {
      case Moment::Kind::kLevelUp:
        // Overwritten at each level-up, so the frame of the last one remains.
        summary.level_frame = chapter.frame;
        break;
      case Moment::Kind::kBossBeaten:
        // Only the first win over this boss counts; a later one must not move the frame.
        if (chapter.boss == kLastBoss && !summary.prime_evils_frame) {
          summary.prime_evils_frame = chapter.frame;
        }
        break;
      case Moment::Kind::kDefeat:
        // Strictly below: a defeat at kFinalLevel itself is not counted.
        if (static_cast<float>(chapter.level) < kFinalLevel) {
          ++summary.defeats_below_final_level;
          summary.last_early_defeat_frame = chapter.frame;
        }
        break;
      default:
        break;
    }
  }
  return summary;
}

std::vector<NotableGame> FindNotableGames(std::int64_t games, std::uint64_t base_seed, int jobs,
                                          std::int64_t max_frames,
                                          std::atomic<std::int64_t>* played) {
  // Sized before the threads start, so they write to separate elements without a lock and nothing
  // is reallocated under them. A negative count is raised to 0, since the cast would turn it into
  // a huge size.
  std::vector<GameSummary> summaries(static_cast<std::size_t>(std::max<std::int64_t>(0, games)));
  PlayOnThreads(games, WorkerCount(games, jobs), [&](int /*worker*/, std::int64_t game) {
    summaries[static_cast<std::size_t>(game)] =
        SummariseGame(play::GameSeed(base_seed, static_cast<std::uint64_t>(game)), max_frames);
    // Counted after the summary is stored. Several threads may be here at once, hence the atomic.
    if (played != nullptr) ++*played;
  });
  using Kind = NotableGame::Kind;
  // One slot for each Kind, indexed by the enum's value: a new Kind needs a larger size here.
  std::vector<std::optional<NotableGame>> best(5);
  // Keeps candidate for its kind when better is true against the one held,
  // or when none is held; a tie keeps the earlier game.
  const auto offer = [&best](const NotableGame& candidate, auto better) {
    auto& held = best[static_cast<std::size_t>(candidate.kind)];
    if (!held || better(candidate, *held)) held = candidate;
  };
  // Both comparisons are strict, which is what makes offer keep the held game on a tie.
  const auto more = [](const NotableGame& a, const NotableGame& b) { return a.value > b.value; };
  const auto less = [](const NotableGame& a, const NotableGame& b) { return a.value < b.value; };
  // Ascending game numbers turn "the earlier game" of a tie into the lower number, whichever
  // thread finished first.
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    const GameSummary& game = summaries[i];
    const auto index = static_cast<std::int64_t>(i);
    if (game.prime_evils_frame) {
      offer({Kind::kPrimeEvilsSoonest, game.seed, index, *game.prime_evils_frame,
             *game.prime_evils_frame},
            less);
    }
    if (game.ended) {
      offer({Kind::kLongest, game.seed, index, game.frames, game.frames}, more);
      offer({Kind::kShortest, game.seed, index, game.frames, game.frames}, less);
    }
    // A game that can no longer lose would climb for ever: only games that
    // ended compete for the highest level.
    if (game.ended) {
      // Here moment and value differ: the frame to show is where the level was reached, the figure
      // compared is the level.
      offer({Kind::kHighestLevel, game.seed, index, game.level_frame, game.final_level}, more);
    }
    if (game.defeats_below_final_level > 0) {
      offer({Kind::kMostEarlyDefeats, game.seed, index, game.last_early_defeat_frame,
             game.defeats_below_final_level},
            more);
    }
  }
  // Rows come out in the order of the Kind enum, without the kinds that found no game.
  std::vector<NotableGame> notable;
  for (const auto& held : best) {
    if (held) notable.push_back(*held);
  }
  return notable;
}

std::string NotableKindText(NotableGame::Kind kind) {
  switch (kind) {
    case NotableGame::Kind::kPrimeEvilsSoonest:
      return play::MomentTitle({Moment::Kind::kBossBeaten, 0, 0, kLastBoss}, false) + " soonest";
    case NotableGame::Kind::kLongest:
      return "longest game";
    case NotableGame::Kind::kShortest:
      return "shortest game";
    case NotableGame::Kind::kHighestLevel:
      return "highest level";
    case NotableGame::Kind::kMostEarlyDefeats:
      return "most defeats below level 40";
  }
  return "";
}

namespace {

// The same value field holds a frame, a count of frames, a level or a count of defeats, so the
// kind decides its wording.
std::string ValueText(const NotableGame& game) {
  switch (game.kind) {
    case NotableGame::Kind::kPrimeEvilsSoonest:
      return "at frame " + std::to_string(game.value);
    case NotableGame::Kind::kLongest:
    case NotableGame::Kind::kShortest:
      return Counted(game.value, "frame");
    case NotableGame::Kind::kHighestLevel:
      return "level " + std::to_string(game.value);
    case NotableGame::Kind::kMostEarlyDefeats:
      return Counted(game.value, "defeat");
  }
  return "";
}

}  // namespace

std::string NotableTable(const std::vector<NotableGame>& notable, std::int64_t games,
                         std::uint64_t base_seed) {
  std::string table =
      "Notable games of " + std::to_string(games) + " (seed " + std::to_string(base_seed) + "):\n";
  // With 20 digits of seed and 19 of frame, the page address takes 16 + 20 + 7 + 19 = 62
  // characters, and the columns before it 76 at their set widths. Those widths are minimums: a
  // longer text pushes the rest of its row to the right.
  char line[200];
  std::snprintf(line, sizeof line, "%-28s %-20s %8s  %-14s  %s\n", "what", "seed", "frame",
                "figure", "page");
  table += line;
  for (const NotableGame& game : notable) {
    // The web page's address of the moment, relative to the page's folder.
    const std::string page =
        "index.html?seed=" + std::to_string(game.seed) + "&frame=" + std::to_string(game.moment);
    std::snprintf(line, sizeof line, "%-28s %-20llu %8lld  %-14s  %s\n",
                  NotableKindText(game.kind).c_str(), static_cast<unsigned long long>(game.seed),
                  static_cast<long long>(game.moment), ValueText(game).c_str(), page.c_str());
    table += line;
  }
  if (notable.empty()) table += "(none)\n";
  return table;
}

}  // namespace battle::sim
