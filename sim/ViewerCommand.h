#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "frontends/FrontEnds.h"
#include "sim/SimOptions.h"
#include "viewer/ViewerDisplay.h"

namespace battle::sim {

// battle-sim --watch (--seed S | --random-file F) [--terminal] [--max-pauses N]
// battle-sim --notable N [--seed S] [--jobs J] [--max-pauses N]
// battle-sim --channel [--notable N] [--seed S] [--jobs J] [--terminal] [--max-pauses N]
struct ViewerOptions {
  enum class Mode { kWatch, kNotable, kChannel };
  Mode mode = Mode::kWatch;
  std::optional<std::string> random_file;
  std::uint64_t seed = 0;
  bool terminal = false;
  std::int64_t max_pauses = 100'000;
  std::int64_t games = 1000;
  int jobs = 1;
};

// About 200 MB of film and a few seconds of recording at most.
inline constexpr std::int64_t kMostViewerPauses = 1'000'000;

// True when the command line asks for the viewer or the notable games.
bool WantsViewer(int argc, const char* const* argv);

std::variant<ViewerOptions, CommandLineExit> ParseViewerCommandLine(int argc,
                                                                    const char* const* argv,
                                                                    int default_jobs);

// Runs what the options ask; returns the exit status.
int RunViewerCommand(const ViewerOptions& options, FrontEndTable front_ends);

}  // namespace battle::sim
