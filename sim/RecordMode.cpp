#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/RandomSource.h"
#include "platform/ShownText.h"
#include "play/ChosenRandom.h"
#include "play/RandomFile.h"
#include "record/BattleLog.h"
#include "record/CastWriter.h"
#include "record/GifWriter.h"
#include "record/OutputFile.h"
#include "record/PngWriter.h"
#include "record/Recorder.h"
#include "record/SvgWriter.h"
#include "sim/ProgressLine.h"
#include "sim/RecordOptions.h"
#include "sim/SimOptions.h"
#include "sim/StatsReport.h"

namespace battle::sim {
namespace {

std::unique_ptr<record::FrameSink> SinkFor(const RecordOptions& options, std::FILE* stream) {
  record::RecordingInfo info;
  info.title = options.random_file ? "battle, random numbers from " + *options.random_file
                                   : "battle, seed " + std::to_string(options.seed);
  info.version = BuildVersion();
  info.commit = BuildCommit();
  switch (options.format) {
    case RecordFormat::kCast:
      return std::make_unique<record::CastWriter>(stream, info);
    case RecordFormat::kGif:
      return std::make_unique<record::GifWriter>(stream, info, options.loop);
    case RecordFormat::kPng:
      return std::make_unique<record::PngWriter>(stream, info, options.scale);
    case RecordFormat::kSvg:
      return std::make_unique<record::SvgWriter>(stream, info, options.scale);
    case RecordFormat::kLog:
      return std::make_unique<record::BattleLog>(stream, info);
  }
  return nullptr;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

int RunRecord(const RecordOptions& options) {
  if (options.out != "-" && (options.out.back() == '/' || IsFolder(options.out))) {
    std::fprintf(stderr, "battle-sim: %s: is a folder, not a file to record into\n",
                 ShownFileName(options.out).c_str());
    return kBadUsageStatus;
  }
  // Recording into the random file would lose the numbers being read.
  if (options.random_file && record::SameFile(options.out, *options.random_file)) {
    std::fprintf(stderr, "battle-sim: %s: is the random file; record into another file\n",
                 options.out == "-" ? "stdout" : ShownFileName(options.out).c_str());
    return kBadUsageStatus;
  }
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed)) return kBadUsageStatus;

  std::string error;
  record::OutputProblem problem;
  const std::unique_ptr<record::OutputFile> output =
      record::OutputFile::Open(options.out,
                               {options.overwrite, options.format == RecordFormat::kGif ||
                                                       options.format == RecordFormat::kPng},
                               problem);
  if (!output) {
    std::fprintf(stderr, "battle-sim: %s\n", problem.message.c_str());
    return problem.refused ? kBadUsageStatus : 1;
  }
  const std::unique_ptr<record::FrameSink> sink = SinkFor(options, output->Stream());

  // A whole game takes a moment: say how far it is, on a terminal only.
  const bool whole_game = options.from.frame == 1 && !options.to;
  const bool show_progress = whole_game && isatty(STDERR_FILENO) != 0;
  std::function<void(std::int64_t)> show;
  std::optional<EndLineOnStop> end_line;
  if (show_progress) {
    // Ctrl-C leaves the line where the recording stopped, ended.
    end_line.emplace();
    // A seed's game is played once more without drawing to learn its length:
    // a few percent of the time a recording takes. A random file may be a
    // pipe, read only once, so its game counts up to the bound.
    const bool count_first = !options.random_file;
    const std::int64_t total =
        count_first ? record::CountFrames(std::make_unique<SeededRandom>(options.seed),
                                          record::kDefaultLastFrame)
                    : record::kDefaultLastFrame;
    const auto start = std::chrono::steady_clock::now();
    show = [count_first, total, start](std::int64_t frame) {
      if (frame % 100 != 0) return;
      const std::string line =
          RecordingLine(frame, total, count_first, std::chrono::steady_clock::now() - start);
      // Erased to the end: the time left may come out shorter than before.
      std::fprintf(stderr, "\rbattle-sim: %s\x1b[K", line.c_str());
    };
  }
  // The game stops at the first write that fails: the rest could not be kept.
  const std::function<bool(std::int64_t)> progress = [&output, &show](std::int64_t frame) {
    if (show) show(frame);
    return !output->Failed();
  };
  const record::RecordResult result = record::RecordGame(
      random.TakeSource(), {options.from, options.to, options.pause_ms, options.speed}, *sink,
      progress);
  if (show_progress) std::fputs("\r\x1b[K", stderr);
  end_line.reset();

  if (result.stopped) {
    error = output->WriteProblem();
    const std::string shown = options.out == "-" ? "stdout" : ShownFileName(options.out);
    std::fprintf(stderr, "battle-sim: %s: %s; the recording stopped at frame %lld\n", shown.c_str(),
                 error.c_str(), static_cast<long long>(result.frames_played));
    return 1;
  }

  // A bad line in the random file: the rest of that game is unknown, and no
  // recording of part of it is kept.
  if (result.ran_out_of_random_numbers && random.Refused()) {
    return random.Finish(
        true, "at frame " + std::to_string(result.frames_played) + "; nothing was recorded");
  }

  if (result.frames_recorded == 0 && result.ran_out_of_random_numbers) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %s before "
                 "--from %s; nothing was recorded\n",
                 ShownFileName(*options.random_file).c_str(),
                 Counted(static_cast<std::int64_t>(random.NumbersRead()), "random number").c_str(),
                 PrintableText(options.from.given).c_str());
    return kBadUsageStatus;
  }
  // The chapters that bound the clip are not all in this game: nothing is
  // kept, even of a part that was recorded.
  if (!result.range_problem.empty()) {
    std::fprintf(stderr, "battle-sim: %s\n", result.range_problem.c_str());
    return kBadUsageStatus;
  }
  if (result.frames_recorded == 0) {
    std::fprintf(stderr, "battle-sim: the game ended at frame %lld, before --from %s\n",
                 static_cast<long long>(result.frames_played), options.from.given.c_str());
    return kBadUsageStatus;
  }
  if (!sink->Finish(result.end, error) || !output->Commit(error)) {
    std::fprintf(stderr, "battle-sim: %s: %s\n", ShownFileName(options.out).c_str(), error.c_str());
    return 1;
  }
  if (result.ran_out_of_random_numbers) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %s; the "
                 "recording stopped after frame %lld\n",
                 ShownFileName(*options.random_file).c_str(),
                 Counted(static_cast<std::int64_t>(random.NumbersRead()), "random number").c_str(),
                 static_cast<long long>(result.frames_played));
  }
  return 0;
}

}  // namespace battle::sim
