#pragma once

#include <string>

#include "platform/TextGrid.h"
#include "record/FrameFacts.h"

namespace battle::record {

// What a recording says of itself: the game it holds, and the program that
// made it, so that a replay can tell which build it needs.
struct RecordingInfo {
  // "battle, seed 7"
  std::string title;
  std::string program = "battle-sim";
  // "1.0.0", and the commit the program was built from ("cd29d00").
  std::string version;
  std::string commit;
};

// "battle-sim 1.0.0 (commit cd29d00)"
std::string MadeBy(const RecordingInfo& info);

// How a recording ended.
struct RecordingEnd {
  // The last recorded frame, as Frame was given it.
  FrameFacts last;
  // The game reached its end (rather than the clip or the bound).
  bool game_over = false;
};

// One output format: it is given every recorded frame in order, then the end.
class FrameSink {
 public:
  FrameSink() = default;
  FrameSink(const FrameSink&) = delete;
  FrameSink& operator=(const FrameSink&) = delete;
  virtual ~FrameSink() = default;

  // The first frame given is the first of the recording: it shows the whole
  // page; later frames may show only what changed.
  virtual void Frame(const TextGrid& grid, const FrameFacts& facts) = 0;
  // Returns false with the reason in error when the output could not be
  // completed.
  virtual bool Finish(const RecordingEnd& end, std::string& error) = 0;
};

// The label of the end marker: "The end" or "End of recording".
std::string EndLabel(const RecordingEnd& end);

}  // namespace battle::record
