#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "viewer/ViewerDisplay.h"
#include "viewer/ViewerFilm.h"

namespace battle::viewer {

// What the viewer shows and how it answers keys and the passing of time,
// without a screen or a clock: times are microseconds from any fixed start.
// Frames are counted from 1 to the film's last.
class ViewerModel {
 public:
  // The speeds + and - step through, as multiples of the game's own pace of
  // one second a pause: 1/4 to 64.
  static constexpr int kSpeeds = 9;
  static constexpr int kNormalSpeed = 2;

  // A viewer of a game of total frames (at least 1) with these chapters, at
  // frame start, playing at the normal speed from time now. While recording,
  // total is the frames recorded so far and the chapters those seen so far:
  // the film grows (Grow) until its recording is over, and a frame asked for
  // beyond those recorded is waited for.
  ViewerModel(std::int64_t total, std::vector<Chapter> chapters, bool game_ended,
              std::int64_t start, std::int64_t now, bool recording = false);

  // A viewer of what has been recorded of a film so far.
  ViewerModel(ViewerFilm::SoFar&& so_far, std::int64_t start, std::int64_t now)
      : ViewerModel(so_far.frames, std::move(so_far.new_chapters), so_far.ended, start, now,
                    !so_far.done) {}

  // The film recorded so far: its frames, the chapters new since the last
  // call, whether its recording is over and then whether the game ended. A
  // frame waited for is shown once it is there.
  void Grow(std::int64_t total, const std::vector<Chapter>& new_chapters, bool done,
            bool game_ended, std::int64_t now);
  bool Recording() const { return recording_; }
  std::size_t ChapterCount() const { return chapters_.size(); }
  // Whether the viewer waits for frames still to be recorded: one asked for,
  // or the next while playing.
  bool WaitsForRecording() const;

  void Press(const ViewerInput& input, std::int64_t now);
  // Moves on by the frames due by now while playing. At the last frame
  // playing stops.
  void Advance(std::int64_t now);
  // When the next frame is due, or nothing while paused or while the next is
  // still to be recorded.
  std::optional<std::int64_t> NextFrameDue() const;

  std::int64_t Frame() const { return frame_; }
  std::int64_t Total() const { return total_; }
  bool Paused() const { return paused_; }
  bool Quit() const { return quit_; }
  // Whether the key card is up: from ? until the next key, which only closes
  // it (q still quits, as a closed window or a stop signal must).
  bool KeyCardShown() const { return key_card_; }
  // The frame's page as it is to be shown: under the key card while that is
  // up. The frame itself is left as it is.
  Page PageToShow(const Page& frame) const;
  // Whether q is a key here, so that the key card names it (it is not on the
  // web page, which its tab closes).
  void SetQuitKey(bool quit_key) { quit_key_ = quit_key; }
  // Real milliseconds of one second of the game's pause at the normal speed
  // (1000 unless set), from time now on; every speed keeps its ratio to it.
  void SetPace(int pause_ms, std::int64_t now);
  int SpeedIndex() const { return speed_; }
  // "1/4x" to "64x".
  std::string SpeedText() const;
  // The chapters starting at the frame shown or the latest before it, as one
  // title ("" before the first).
  std::string ChapterText() const;
  // "frame 12 of 1402  1x  playing  Level 3  ? keys", at most 80 characters
  // (the chapter cut short at the end of a word to keep "? keys" in); while
  // a frame number is typed, the number so far. While recording, "frame 12,
  // recording" and, while a frame is waited for, that frame and the frames
  // recorded so far in place of the chapter. A label given (a channel's
  // "seed 123 longest") stands in place of the chapter, and a channel's game
  // (number 3 of 7) starts the line: "game 3 of 7, frame 12 of 1402 ...".
  std::string StatusLine(const std::string& label = "", std::int64_t game = 0,
                         std::int64_t games = 0) const;

 private:
  // What is waited for while it is still to be recorded.
  enum class Wanted { kNothing, kFrame, kNextChapter, kLastFrame };

  std::int64_t FrameMicros() const;
  void GoTo(std::int64_t frame, std::int64_t now);
  void GoToNextChapter(std::int64_t now);
  void GoToLast(std::int64_t now);
  std::string WaitText() const;

  std::int64_t total_;
  bool recording_;
  Wanted wanted_ = Wanted::kNothing;
  // For kFrame, the frame.
  std::int64_t wanted_frame_ = 0;
  std::vector<Chapter> chapters_;
  bool game_ended_;
  std::int64_t frame_;
  bool paused_ = false;
  bool quit_ = false;
  bool key_card_ = false;
  bool quit_key_ = true;
  int speed_ = kNormalSpeed;
  int pause_ms_ = 1000;
  std::int64_t due_;
  // The digits typed after g, while a frame number is being typed.
  std::optional<std::string> typed_;
};

}  // namespace battle::viewer
