// Drives the viewer with arbitrary key sequences over a recorded game and
// checks every page it shows against the game's own frames, gathered here
// straight from a second playing of the game, not from the film: whatever the
// keys, the viewer shows a frame of the game as the game drew it (under the
// key card exactly while the card is up), its status line names that frame,
// from 1 to the film's length (or says the film is still recorded), and
// fits 80 columns.
//
// Input: three bytes choose the start (first frame, a channel's end frame or
// none, the card up at the start, the film recorded while it is shown);
// every further byte is one key, the key from the byte modulo the number of
// keys, a digit's value from the rest. A film recorded while it is shown
// grows as the keys come, so that they meet it partly recorded; a key of no
// work of its own comes a millisecond late, for the recording to move on.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/RandomSource.h"
#include "platform/TextGrid.h"
#include "play/GamePlay.h"
#include "viewer/KeyCard.h"
#include "viewer/ViewerFilm.h"
#include "viewer/ViewerRun.h"

namespace {

using battle::Page;
using battle::ViewerInput;
using battle::ViewerKey;

constexpr std::int64_t kFrames = 300;
constexpr std::uint64_t kSeed = 7;

constexpr ViewerKey kKeys[] = {
    ViewerKey::kPlayPause,
    ViewerKey::kFaster,
    ViewerKey::kSlower,
    ViewerKey::kStepForward,
    ViewerKey::kStepBack,
    ViewerKey::kNextChapter,
    ViewerKey::kPreviousChapter,
    ViewerKey::kFirstFrame,
    ViewerKey::kLastFrame,
    ViewerKey::kGoTo,
    ViewerKey::kDigit,
    ViewerKey::kEnter,
    ViewerKey::kBackspace,
    ViewerKey::kEscape,
    ViewerKey::kQuit,
    ViewerKey::kKeys,
    ViewerKey::kOther,
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_viewer_keys: %s\n", what.c_str());
  std::abort();
}

const battle::viewer::ViewerFilm& Film() {
  static const battle::viewer::ViewerFilm film =
      battle::viewer::ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kSeed), kFrames);
  return film;
}

// The game's frames as it draws them, played again on their own.
const std::vector<Page>& GameFrames() {
  static const std::vector<Page> frames = [] {
    std::vector<Page> pages;
    battle::play::PlayGame(
        std::make_unique<battle::SeededRandom>(kSeed), battle::play::PlayLimits{kFrames, false},
        [&pages](const battle::TextGrid& grid) { pages.push_back(battle::PageOf(grid)); });
    return pages;
  }();
  return frames;
}

bool SamePage(const Page& a, const Page& b) {
  for (std::size_t cell = 0; cell < a.size(); ++cell) {
    if (a[cell].character != b[cell].character || a[cell].color != b[cell].color) return false;
  }
  return true;
}

class FuzzedDisplay final : public battle::ViewerDisplay {
 public:
  FuzzedDisplay(const std::uint8_t* keys, std::size_t size, bool card, bool quit_key)
      : keys_(keys), size_(size), card_(card), quit_key_(quit_key) {}

  void Show(const Page& page, std::string_view status) override {
    const std::string line(status);
    if (line.size() > 80) Fail("a status line wider than 80 columns: " + line);
    if (line.rfind("frame ", 0) != 0) Fail("a status line that names no frame: " + line);
    char* end = nullptr;
    const long long frame = std::strtoll(line.c_str() + 6, &end, 10);
    const auto& frames = GameFrames();
    if (frame < 1 || frame > static_cast<long long>(frames.size())) {
      Fail("a frame outside the game: " + line);
    }
    if (std::string(end).rfind(" of " + std::to_string(frames.size()), 0) != 0 &&
        std::string(end).rfind(", recording", 0) != 0) {
      Fail("a status line with the wrong length: " + line);
    }
    const Page& drawn = frames[static_cast<std::size_t>(frame - 1)];
    const Page expected = card_ ? battle::viewer::WithKeyCard(drawn, quit_key_) : drawn;
    if (!SamePage(page, expected)) {
      Fail("the page shown is not frame " + std::to_string(frame) +
           (card_ ? " under the key card" : "") + ": " + line +
           (SamePage(page, drawn) ? " (it is the frame without the card)" : "") +
           (SamePage(page, battle::viewer::WithKeyCard(drawn, !quit_key_))
                ? " (it is the card of the other quit key)"
                : ""));
    }
  }

  std::optional<ViewerInput> WaitForInput(int /*timeout_ms*/) override {
    if (next_ == size_) return ViewerInput{ViewerKey::kQuit};
    const std::uint8_t byte = keys_[next_++];
    ViewerInput input{kKeys[byte % kKeyCount], static_cast<int>(byte / kKeyCount % 10)};
    if (input.key == ViewerKey::kOther) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A display without q (the web page) never sends it.
    if (!quit_key_ && input.key == ViewerKey::kQuit) input = ViewerInput{ViewerKey::kOther};
    // Any key closes the card; ? opens it when it is down.
    card_ = !card_ && input.key == ViewerKey::kKeys;
    return input;
  }

 private:
  const std::uint8_t* keys_;
  std::size_t size_;
  std::size_t next_ = 0;
  bool card_;
  bool quit_key_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const battle::viewer::ViewerFilm& whole = Film();
  const auto frames = static_cast<std::int64_t>(GameFrames().size());
  if (whole.Frames() != frames) Fail("the film and the game differ in length");
  battle::viewer::ViewerStart start;
  start.frame = 1 + data[0] % frames;
  if ((data[2] & 1) != 0) start.until = 1 + data[1] % frames;
  start.key_card = (data[2] & 2) != 0;
  start.quit_key = (data[2] & 4) == 0;
  FuzzedDisplay display(data + 3, size - 3, start.key_card, start.quit_key);
  if ((data[2] & 8) != 0) {
    const battle::viewer::ViewerFilm growing = battle::viewer::ViewerFilm::RecordInBackground(
        std::make_unique<battle::SeededRandom>(kSeed), kFrames);
    battle::viewer::RunViewer(growing, display, start);
  } else {
    battle::viewer::RunViewer(whole, display, start);
  }
  return 0;
}
