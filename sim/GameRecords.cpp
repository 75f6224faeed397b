/*
 * Turns the outcome of each played game into one CSV or JSON line and writes the lines in game
 * order, although threads finish their games in any order. The header and the JSON keys take the
 * boss names from one list built from the boss table, so names and flags stay in step. Finished
 * either writes a game at once or parks it in a ring of slots; the thread that hands over the
 * front game also writes the parked games that follow it. One mutex guards the ring, the front and
 * the stream during this.
 */
#include "sim/GameRecords.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "game/BossTable.h"
#include "screen/OpponentNames.h"

namespace battle::sim {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  // The strict comparison refuses a name that is nothing but the ending, and it keeps the
  // subtraction from going below zero.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "Sorceress Yolva 2" as a column name: "sorceress_yolva_2".
std::string ColumnName(std::string_view name) {
  std::string column;
  for (const char c : name) {
    // The character functions are undefined for negative values, which a plain char can hold,
    // hence the casts.
    column += std::isalnum(static_cast<unsigned char>(c)) != 0
                  ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                  : '_';
  }
  return column;
}

// The boss columns' names, in table order, made once.
const std::array<std::string, GameState::kBosses>& BossColumns() {
  static const std::array<std::string, GameState::kBosses> columns = [] {
    std::array<std::string, GameState::kBosses> names;
    for (std::size_t boss = 0; boss < names.size(); ++boss) {
      names[boss] = ColumnName(OpponentName(kBossTable[boss].boss));
    }
    return names;
  }();
  return columns;
}

// How the game stopped: at its end, where it could no longer end, or at the
// battle limit.
const char* EndOf(const play::GameOutcome& outcome) {
  if (outcome.ended) return "ended";
  return outcome.endless ? "endless" : "battle_limit";
}

}  // namespace

// Without a slash rfind gives npos, and adding one wraps to 0, so the whole path is taken as the
// name.
std::optional<RecordsFormat> RecordsFormatOf(const std::string& path) {
  // The name itself, not the folder, needs more than the ending.
  const std::string name = path.substr(path.rfind('/') + 1);
  if (EndsWith(name, ".csv")) return RecordsFormat::kCsv;
  if (EndsWith(name, ".jsonl")) return RecordsFormat::kJsonLines;
  return std::nullopt;
}

std::string RecordsHeader() {
  std::string header = "game,seed,battles,pauses,level,defeats_below_40,end";
  for (const std::string& boss : BossColumns()) header += ",met_" + boss;
  for (const std::string& boss : BossColumns()) header += ",beaten_" + boss;
  return header + "\n";
}

std::size_t FormatRecord(RecordsFormat format, std::int64_t game, std::uint64_t seed,
                         const play::GameOutcome& outcome, char (&line)[kRecordLine]) {
  const bool csv = format == RecordsFormat::kCsv;
  int length = std::snprintf(
      line, kRecordLine,
      csv ? "%lld,%llu,%lld,%lld,%d,%lld,%s"
          : "{\"game\":%lld,\"seed\":%llu,\"battles\":%lld,\"pauses\":%lld,\"level\":%d,"
            "\"defeats_below_40\":%lld,\"end\":\"%s\"",
      static_cast<long long>(game), static_cast<unsigned long long>(seed),
      static_cast<long long>(outcome.battles), static_cast<long long>(outcome.seconds),
      outcome.final_level, static_cast<long long>(outcome.defeats_below_final_level),
      EndOf(outcome));
  const auto& columns = BossColumns();
  // RecordsHeader uses the same order, the met flags of the bosses and then the beaten ones; a CSV
  // line carries no names to tell them apart.
  for (const bool met : {true, false}) {
    for (std::size_t boss = 0; boss < columns.size(); ++boss) {
      const bool flag = met ? outcome.fought[boss] : outcome.beaten[boss];
      const auto room = kRecordLine - static_cast<std::size_t>(length);
      length += csv ? std::snprintf(line + length, room, ",%d", flag ? 1 : 0)
                    : std::snprintf(line + length, room, ",\"%s_%s\":%s", met ? "met" : "beaten",
                                    columns[boss].c_str(), flag ? "true" : "false");
    }
  }
  const auto room = kRecordLine - static_cast<std::size_t>(length);
  length += std::snprintf(line + length, room, csv ? "\n" : "}\n");
  return static_cast<std::size_t>(length);
}

RecordsWriter::RecordsWriter(std::FILE* stream, RecordsFormat format, std::uint64_t base_seed,
                             std::size_t window, std::int64_t first_game)
    : stream_(stream),
      format_(format),
      base_seed_(base_seed),
      first_game_(first_game),
      waiting_(std::max<std::size_t>(window, 1)),
      present_(waiting_.size(), 0) {}

// Takes no lock, so it has to run before any thread calls Finished.
void RecordsWriter::Begin() {
  if (format_ != RecordsFormat::kCsv) return;
  const std::string header = RecordsHeader();
  std::fwrite(header.data(), 1, header.size(), stream_);
}

void RecordsWriter::Write(std::int64_t game, const play::GameOutcome& outcome) {
  char line[kRecordLine];
  // The seed follows from the shifted number, so a run starting at game 100 gives that game the
  // same seed as a run starting at 0.
  const std::int64_t number = first_game_ + game;
  const std::size_t length =
      FormatRecord(format_, number, play::GameSeed(base_seed_, static_cast<std::uint64_t>(number)),
                   outcome, line);
  std::fwrite(line, 1, length, stream_);
}

void RecordsWriter::Finished(std::int64_t game, const play::GameOutcome& outcome) {
  const auto window = static_cast<std::int64_t>(waiting_.size());
  std::unique_lock lock(mutex_);
  if (game != next_) {
    // Every game before this one was taken by a thread that is still on it
    // or waiting here with a game nearer the front, so the front moves on.
    room_.wait(lock, [&] { return game - next_ < window; });
    // The front may have reached this very game during the wait. It must then be written here,
    // since the thread that moved the front found its slot empty and stopped.
    if (game != next_) {
      // With a window of 4 and next_ at 5, games 6, 7 and 8 park in slots 2, 3 and 0, while game 9
      // has to wait, so no two parked games share a slot.
      const auto slot = static_cast<std::size_t>(game % window);
      waiting_[slot] = outcome;
      present_[slot] = 1;
      return;
    }
  }
  Write(game, outcome);
  ++next_;
  for (auto slot = static_cast<std::size_t>(next_ % window); present_[slot] != 0;
       slot = static_cast<std::size_t>(next_ % window)) {
    // Cleared before the front moves on, because the slot next belongs to the game one window
    // later.
    present_[slot] = 0;
    Write(next_, waiting_[slot]);
    ++next_;
  }
  room_.notify_all();
}

}  // namespace battle::sim
