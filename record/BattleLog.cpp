/*
 * Writes a game's action lines as plain text, one log line each, after a heading written on
 * construction. Frame formats through LogLines, which keeps no state, so other callers get the
 * same text.
 */
#include "record/BattleLog.h"

namespace battle::record {

// Two action lines in one frame give two entries with the same frame number; none gives an empty
// list.
std::vector<std::string> LogLines(const FrameFacts& facts) {
  std::vector<std::string> lines;
  lines.reserve(facts.action_lines.size());
  for (const std::string& action : facts.action_lines) {
    lines.push_back("frame " + std::to_string(facts.number) + "  level " +
                    std::to_string(facts.level) + "  " + facts.opponent + "  " + action + "\n");
  }
  return lines;
}

BattleLog::BattleLog(std::FILE* stream, const RecordingInfo& info) : stream_(stream) {
  const std::string line = "# " + info.title + ", recorded by " + MadeBy(info) + "\n";
  std::fwrite(line.data(), 1, line.size(), stream_);
}

void BattleLog::Frame(const TextGrid& /*grid*/, const FrameFacts& facts) {
  for (const std::string& line : LogLines(facts)) {
    std::fwrite(line.data(), 1, line.size(), stream_);
  }
}

// Nothing is held back for the end, and the stream stays open for its owner.
bool BattleLog::Finish(const RecordingEnd& /*end*/, std::string& /*error*/) { return true; }

}  // namespace battle::record
