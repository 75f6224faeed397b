#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "record/FrameSink.h"

namespace battle::record {

// The log's lines of one frame, each ending in a newline: "frame 214  level 7
// Andariel  Sorceress Yolva got hurt 31\n" for each of its action lines.
std::vector<std::string> LogLines(const FrameFacts& facts);

// The battle log: a first line that names the game and the program, then one
// line per action line as the screen shows it, with the frame it first
// appears in, the party's level and the opponent:
//   # battle, seed 7, recorded by battle-sim 1.0.0 (commit cd29d00)
//   frame 214  level 7  Andariel  Sorceress Yolva got hurt 31
//
// battle-sim --lines writes the same lines as the game plays, from the same
// LogLines.
class BattleLog final : public FrameSink {
 public:
  BattleLog(std::FILE* stream, const RecordingInfo& info);

  void Frame(const TextGrid& grid, const FrameFacts& facts) override;
  bool Finish(const RecordingEnd& end, std::string& error) override;

 private:
  std::FILE* stream_;
};

}  // namespace battle::record
