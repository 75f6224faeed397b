// The cast's markers against the viewer's chapters: the same moments of the
// same game, at the same frames, in the same words.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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
  range.to = last_frame;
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

}  // namespace
}  // namespace battle::record
