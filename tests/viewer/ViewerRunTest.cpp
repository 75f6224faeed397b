// The viewer's loop on a display that plays a script of keys, in real time:
// the key card over a channel's moment and on into the next game.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/RandomSource.h"
#include "viewer/KeyCard.h"
#include "viewer/ViewerRun.h"

namespace battle::viewer {
namespace {

// Answers each wait with the script's next entry: a key at once, or nothing
// once the time is up. Past the end of the script, q.
class ScriptedDisplay final : public ViewerDisplay {
 public:
  struct Shown {
    Page page;
    std::string status;
  };

  explicit ScriptedDisplay(std::vector<std::optional<ViewerInput>> script)
      : script_(std::move(script)) {}

  void Show(const Page& page, std::string_view status) override {
    shown.push_back({page, std::string(status)});
  }
  std::optional<ViewerInput> WaitForInput(int timeout_ms) override {
    if (next_ == script_.size()) return ViewerInput{ViewerKey::kQuit};
    const std::optional<ViewerInput> entry = script_[next_++];
    // A real display would wait here until the next key, for ever.
    if (!entry && timeout_ms < 0) waited_for_ever = true;
    if (!entry) std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, timeout_ms)));
    return entry;
  }
  bool ScriptDone() const { return next_ == script_.size(); }
  // With keys_wait, the keys left in the script are waiting already.
  bool KeysWaiting() override {
    return keys_wait && next_ < script_.size() && script_[next_].has_value();
  }
  bool keys_wait = false;

  std::vector<Shown> shown;
  bool waited_for_ever = false;

 private:
  std::vector<std::optional<ViewerInput>> script_;
  std::size_t next_ = 0;
};

bool SamePage(const Page& a, const Page& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
    return x.character == y.character && x.color == y.color;
  });
}

// What each Show was: "29 card" or "30 page", by the frame its status line
// names and whether the page was that frame's or under the card.
std::vector<std::string> WhatWasShown(const ViewerFilm& film, const ScriptedDisplay& display) {
  std::vector<std::string> what;
  for (const ScriptedDisplay::Shown& shown : display.shown) {
    const std::int64_t frame = std::stoll(shown.status.substr(shown.status.find("frame ") + 6));
    const Page page = film.PageAt(frame);
    std::string kind = "other";
    if (SamePage(shown.page, page)) kind = "page";
    if (SamePage(shown.page, WithKeyCard(page, true))) kind = "card";
    what.push_back(std::to_string(frame) + " " + kind);
  }
  return what;
}

constexpr ViewerInput kKeysKey{ViewerKey::kKeys};
constexpr ViewerInput kOtherKey{ViewerKey::kOther};
constexpr ViewerInput kRightKey{ViewerKey::kStepForward};

TEST(ViewerRun, KeyCardStaysOverMomentIntoNextGame) {
  const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(7), 100);
  ViewerStart start;
  start.frame = 29;
  start.until = 30;
  start.key_card = true;
  // Frame 30 is reached under the card; a key closes it and ? opens it again,
  // each holding the moment anew, which then runs out.
  ScriptedDisplay display({std::nullopt, kOtherKey, kKeysKey, std::nullopt});
  const ViewerResult result = RunViewer(film, display, start);
  EXPECT_TRUE(display.ScriptDone());
  EXPECT_EQ(result.end, ViewerEnd::kReached);
  EXPECT_TRUE(result.key_card);
  EXPECT_EQ(WhatWasShown(film, display),
            (std::vector<std::string>{"29 card", "30 card", "30 page", "30 card"}));
}

TEST(ViewerRun, AnyOtherKeyAtTheMomentMovesOn) {
  const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(7), 100);
  ViewerStart start;
  start.frame = 29;
  start.until = 30;
  ScriptedDisplay display({std::nullopt, kRightKey});
  const ViewerResult result = RunViewer(film, display, start);
  EXPECT_TRUE(display.ScriptDone());
  EXPECT_EQ(result.end, ViewerEnd::kReached);
  EXPECT_FALSE(result.key_card);
  EXPECT_EQ(WhatWasShown(film, display), (std::vector<std::string>{"29 page", "30 page"}));
}

// Keys that go to the moment or past it reach it as playing on does: End,
// which pauses at the last frame, moves on after the hold.
TEST(ViewerRun, KeysThatGoPastTheMomentMoveOn) {
  const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(7), 100);
  const ViewerInput keys[] = {{ViewerKey::kLastFrame}, {ViewerKey::kNextChapter}};
  for (const ViewerInput& key : keys) {
    ViewerStart start;
    start.frame = 29;
    start.until = 30;
    ScriptedDisplay display({key, std::nullopt});
    const ViewerResult result = RunViewer(film, display, start);
    EXPECT_FALSE(display.waited_for_ever);
    EXPECT_TRUE(display.ScriptDone());
    EXPECT_EQ(result.end, ViewerEnd::kReached);
  }
  // On a film still recorded (a channel's), at once: a frame past the moment
  // is not waited for.
  const ViewerFilm growing = ViewerFilm::RecordInBackground(
      std::make_unique<SeededRandom>(3280991106851806072ULL), 100'000);
  growing.WaitFor(100);
  for (const ViewerInput& key : keys) {
    ViewerStart start;
    start.frame = 29;
    start.until = 30;
    start.pause_ms = 100;
    ScriptedDisplay display({key, std::nullopt});
    const ViewerResult result = RunViewer(growing, display, start);
    EXPECT_TRUE(display.ScriptDone());
    EXPECT_EQ(result.end, ViewerEnd::kReached);
  }
}

// A link to a moment: the viewer opens paused at its frame and stays there
// while time passes, until a key moves it.
TEST(ViewerRun, PausedStartStaysAtItsFrame) {
  const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(7), 100);
  ViewerStart start;
  start.frame = 50;
  start.paused = true;
  ScriptedDisplay display({std::nullopt, std::nullopt, kRightKey});
  RunViewer(film, display, start);
  EXPECT_TRUE(display.ScriptDone());
  EXPECT_EQ(WhatWasShown(film, display), (std::vector<std::string>{"50 page", "51 page"}));
  ASSERT_FALSE(display.shown.empty());
  EXPECT_NE(display.shown.front().status.find("  paused"), std::string::npos)
      << display.shown.front().status;
  // At the last frame too, which would play again from the first.
  start.frame = film.Frames();
  ScriptedDisplay at_end({std::nullopt, std::nullopt});
  RunViewer(film, at_end, start);
  EXPECT_EQ(WhatWasShown(film, at_end),
            (std::vector<std::string>{std::to_string(film.Frames()) + " page"}));
}

// Keys that wait already lead on to where they end: the page is shown once
// they run out, not at every step.
TEST(ViewerRun, WaitingKeysShowWhereTheyLead) {
  const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(7), 100);
  ViewerStart start;
  start.frame = 10;
  ScriptedDisplay display({kRightKey, kRightKey, kRightKey, kRightKey});
  display.keys_wait = true;
  RunViewer(film, display, start);
  EXPECT_TRUE(display.ScriptDone());
  EXPECT_EQ(WhatWasShown(film, display), (std::vector<std::string>{"14 page"}));
}

// A film still recorded: its first frame is shown at once, End waits for the
// last frame and the status line says so, and every page shown is its
// frame's.
TEST(ViewerRun, ShowsAFilmWhileItIsRecorded) {
  constexpr std::uint64_t kEndless = 3280991106851806072ULL;
  constexpr std::int64_t kFrames = 100'000;
  const ViewerFilm film =
      ViewerFilm::RecordInBackground(std::make_unique<SeededRandom>(kEndless), kFrames);
  std::vector<std::optional<ViewerInput>> script{ViewerInput{ViewerKey::kLastFrame}};
  // Looks at the recording for up to 60 s, then q.
  script.insert(script.end(), 1200, std::nullopt);
  ScriptedDisplay display(script);
  RunViewer(film, display, ViewerStart{});
  ASSERT_GE(display.shown.size(), 2U);
  EXPECT_EQ(display.shown.front().status.rfind("frame 1, recording  1x  playing", 0), 0)
      << display.shown.front().status;
  EXPECT_NE(display.shown[1].status.find("waiting for last frame"), std::string::npos)
      << display.shown[1].status;
  EXPECT_EQ(display.shown.back().status.rfind("frame 100000 of 100000  1x  paused", 0), 0)
      << display.shown.back().status;
  // Once there, the viewer waits for the next key, for ever.
  EXPECT_TRUE(display.waited_for_ever);
  for (const std::string& what : WhatWasShown(film, display)) {
    EXPECT_EQ(what.substr(what.find(' ')), " page");
  }
}

// A film recorded on the viewer's own thread (the web page's): the viewer
// steps between its slices, from the first on, without waiting, and goes on
// once the film is whole. End, pressed while it is recorded, shows the last
// frame once the film is whole.
TEST(ViewerRun, StepsBetweenTheSlicesOfAFilm) {
  constexpr std::int64_t kFrames = 2000;
  // End, then nothing until the film is whole and once more, then q.
  std::vector<std::optional<ViewerInput>> script{ViewerInput{ViewerKey::kLastFrame}};
  script.insert(script.end(), kFrames / ViewerFilm::kSliceFrames, std::nullopt);
  ScriptedDisplay display(script);
  std::optional<ViewerSession> session;
  int slices = 0;
  const ViewerFilm film =
      ViewerFilm::RecordInSlices(std::make_unique<SeededRandom>(3280991106851806072ULL), kFrames,
                                 [&](const ViewerFilm& growing) {
                                   ++slices;
                                   if (!session) session.emplace(growing, display, ViewerStart{});
                                   EXPECT_FALSE(session->Step(false));
                                 });
  EXPECT_EQ(slices, kFrames / ViewerFilm::kSliceFrames);
  ASSERT_TRUE(session);
  std::optional<ViewerResult> result;
  while (!result) result = session->Step(true);
  EXPECT_EQ(result->end, ViewerEnd::kQuit);
  ASSERT_GE(display.shown.size(), 2U);
  EXPECT_EQ(display.shown.front().status.rfind("frame 1, recording  1x  playing", 0), 0)
      << display.shown.front().status;
  EXPECT_EQ(display.shown.back().status.rfind("frame 2000 of 2000  1x  paused", 0), 0)
      << display.shown.back().status;
  for (const std::string& what : WhatWasShown(film, display)) {
    EXPECT_EQ(what.substr(what.find(' ')), " page");
  }
}

}  // namespace
}  // namespace battle::viewer
