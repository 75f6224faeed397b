// The cast's markers against the viewer's chapters: the same moments of the
// same game, at the same frames, in the same words.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "record/Recorder.h"
#include "viewer/ViewerFilm.h"

namespace battle::record {
namespace {

using Marks = std::vector<std::pair<std::int64_t, std::string>>;

// Keeps the frame and title of every marker, the end's last.
class MarkerSink final : public FrameSink {
 public:
  void Frame(const TextGrid& /*grid*/, const FrameFacts& facts) override {
    for (const std::string& marker : facts.markers) marks.emplace_back(facts.number, marker);
  }
  bool Finish(const RecordingEnd& end, std::string& /*error*/) override {
    marks.emplace_back(end.last.number, EndLabel(end));
    return true;
  }
  Marks marks;
};

Marks CastMarks(std::uint64_t seed, std::int64_t last_frame) {
  MarkerSink sink;
  RecordRange range;
  range.to = FrameNumber(last_frame);
  const RecordResult result = RecordGame(std::make_unique<SeededRandom>(seed), range, sink);
  std::string error;
  if (result.frames_recorded > 0) sink.Finish(result.end, error);
  return sink.marks;
}

Marks FilmChapters(std::uint64_t seed, std::int64_t last_frame) {
  const viewer::ViewerFilm film =
      viewer::ViewerFilm::Record(std::make_unique<SeededRandom>(seed), last_frame);
  Marks marks;
  for (const viewer::Chapter& chapter : film.Play().chapters) {
    marks.emplace_back(chapter.frame, viewer::MomentTitle(chapter, film.Play().ended));
  }
  return marks;
}

TEST(CastMarkers, AreTheViewersChapters) {
  struct Case {
    const char* what;
    std::uint64_t seed;
    std::int64_t last_frame;
    // One marker the case is there for.
    std::pair<std::int64_t, std::string> mark;
  };
  const Case cases[] = {
      {"a whole game", 7, 100'000, {1406, "The end"}},
      {"another whole game", 12, 100'000, {297, "Andariel appears"}},
      // Seed 9 beats the Prime Evils at frame 1534; from then on the party can
      // no longer lose, and only the bound ends the game.
      {"an endless game cut by the bound", 9, 3000, {1534, "Prime Evils beaten"}},
      // Seed 7 loses at frame 1011 (level 25): the cut frame still shows it.
      {"cut on a defeat", 7, 1011, {1011, "Defeat at level 25"}},
      {"cut before the first boss", 7, 150, {150, "End of recording"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Marks cast = CastMarks(c.seed, c.last_frame);
    ASSERT_NE(std::find(cast.begin(), cast.end(), c.mark), cast.end());
    EXPECT_EQ(cast, FilmChapters(c.seed, c.last_frame));
  }
}

// Keeps the number of every frame given.
class FrameNumbers final : public FrameSink {
 public:
  void Frame(const TextGrid& /*grid*/, const FrameFacts& facts) override {
    numbers.push_back(facts.number);
  }
  bool Finish(const RecordingEnd& /*end*/, std::string& /*error*/) override { return true; }
  std::vector<std::int64_t> numbers;
};

ClipPoint Chapter(int number) {
  return {std::nullopt, number, "", "chapter " + std::to_string(number)};
}
ClipPoint Titled(const std::string& title) { return {std::nullopt, 0, title, title}; }

// Seed 7's chapters (the cast's markers): chapter 11 "Andariel appears" at
// frame 278, "Level 11" at 354, "Diablo appears" at 952, "Defeat at level
// 30" at 1157, 1158 and 1159.
TEST(ClipRange, ChaptersBoundTheClip) {
  struct Case {
    const char* what;
    ClipPoint from;
    std::optional<ClipPoint> to;
    // The first and last frames recorded, or the problem.
    std::int64_t first;
    std::int64_t last;
    std::string problem;
  };
  const Case cases[] = {
      {"a boss's fight by titles", Titled("Andariel appears"), Titled("Level 11"), 278, 354, ""},
      {"by the chapter's number", Chapter(11), Chapter(12), 278, 354, ""},
      {"a title in any case", Titled("andariel APPEARS"), FrameNumber(300), 278, 300, ""},
      {"to a chapter's first time from --from on", Titled("Diablo appears"),
       Titled("Defeat at level 30"), 952, 1157, ""},
      {"from a frame to a chapter", FrameNumber(1150), Titled("Defeat at level 30"), 1150, 1157,
       ""},
      {"a chapter to the end", Titled("Level 40"), std::nullopt, 1373, 1406, ""},
      {"no such chapter", Titled("Nobody appears"), std::nullopt, 0, 0,
       "--from \"Nobody appears\": no such chapter in this game (it has 56, from \"Level 2\" to "
       "\"Defeat at level 40\")"},
      {"past the last chapter", Chapter(57), std::nullopt, 0, 0,
       "--from chapter 57: no such chapter in this game (it has 56, from \"Level 2\" to "
       "\"Defeat at level 40\")"},
      {"--to's chapter only before --from", FrameNumber(300), Titled("Andariel appears"), 0, 0,
       "--to \"Andariel appears\": no such chapter from --from 300 (frame 300) on"},
      {"--to's frame before --from's chapter", Titled("Level 26"), FrameNumber(500), 0, 0,
       "--from \"Level 26\": no such chapter up to --to 500"},
      {"--to's frame before --from's chapter number", Chapter(12), FrameNumber(320), 0, 0,
       "--from chapter 12: no such chapter up to --to 320"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameNumbers sink;
    RecordRange range;
    range.from = c.from;
    range.to = c.to;
    const RecordResult result = RecordGame(std::make_unique<SeededRandom>(7), range, sink);
    EXPECT_EQ(result.range_problem, c.problem);
    if (!c.problem.empty()) continue;
    ASSERT_FALSE(sink.numbers.empty());
    EXPECT_EQ(sink.numbers.front(), c.first);
    EXPECT_EQ(sink.numbers.back(), c.last);
    EXPECT_EQ(static_cast<std::int64_t>(sink.numbers.size()), c.last - c.first + 1);
  }
}

}  // namespace
}  // namespace battle::record
