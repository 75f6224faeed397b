#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/TextGrid.h"

namespace battle {

// The keys a viewer of a recorded game answers; every other key is kOther.
enum class ViewerKey {
  kPlayPause,
  kFaster,
  kSlower,
  kStepForward,
  kStepBack,
  kNextChapter,
  kPreviousChapter,
  kFirstFrame,
  kLastFrame,
  kGoTo,
  kDigit,
  kEnter,
  kBackspace,
  kEscape,
  kQuit,
  // ? or h: the key card, shown until the next key.
  kKeys,
  kOther,
};

struct ViewerInput {
  ViewerKey key = ViewerKey::kOther;
  // 0 to 9 for kDigit.
  int digit = 0;
};

// Where a viewer shows a page and its own status line, and whence its keys
// come: the window or the terminal.
class ViewerDisplay {
 public:
  ViewerDisplay() = default;
  ViewerDisplay(const ViewerDisplay&) = delete;
  ViewerDisplay& operator=(const ViewerDisplay&) = delete;
  virtual ~ViewerDisplay() = default;

  // Shows the page exactly, and the status line outside it where there is room.
  virtual void Show(const Page& page, std::string_view status) = 0;
  // Waits up to timeout_ms (forever when negative) for a key; nothing when
  // the time ran out. Closing the display, or a signal that ends the
  // program, comes as kQuit.
  virtual std::optional<ViewerInput> WaitForInput(int timeout_ms) = 0;
  // Whether keys are waiting already: a viewer that falls behind a flood of
  // keys shows only where they lead, not every step on the way.
  virtual bool KeysWaiting() { return false; }
  // What the program exits with after kQuit: 0, or 128 + the ending signal.
  virtual int ExitStatus() const { return 0; }
};

}  // namespace battle
