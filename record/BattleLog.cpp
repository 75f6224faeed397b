#include "record/BattleLog.h"

namespace battle::record {

BattleLog::BattleLog(std::FILE* stream, const RecordingInfo& info)
    : stream_(stream), line_("# " + info.title + ", recorded by " + MadeBy(info) + "\n") {
  std::fwrite(line_.data(), 1, line_.size(), stream_);
}

void BattleLog::Frame(const TextGrid& /*grid*/, const FrameFacts& facts) {
  for (const std::string& action : facts.action_lines) {
    line_ = "frame " + std::to_string(facts.number) + "  level " + std::to_string(facts.level) +
            "  " + facts.opponent + "  " + action + "\n";
    std::fwrite(line_.data(), 1, line_.size(), stream_);
  }
}

bool BattleLog::Finish(const RecordingEnd& /*end*/, std::string& /*error*/) { return true; }

}  // namespace battle::record
