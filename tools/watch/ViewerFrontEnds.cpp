// The displays battle-sim's viewer can open in this build.

#include "tools/watch/ViewerFrontEnds.h"

#if BATTLE_HAS_WINDOW
#include "platform/window/ViewerWindow.h"
#endif
#if BATTLE_HAS_TERMINAL
#include "platform/terminal/ViewerTerminal.h"
#endif

namespace battle::watch {

// The build flags decide which displays are compiled in. Asking for one left out sets error and
// returns nullptr; the other display is not tried in its place, so the caller's choice stands.
std::unique_ptr<ViewerDisplay> OpenViewerDisplay(bool terminal, std::string& error) {
  if (terminal) {
#if BATTLE_HAS_TERMINAL
    return ViewerTerminal::Open(error);
#else
    error = "this build has no terminal front-end";
    return nullptr;
#endif
  }
#if BATTLE_HAS_WINDOW
  return ViewerWindow::Open(error);
#else
  error = "this build has no window front-end";
  return nullptr;
#endif
}

}  // namespace battle::watch
