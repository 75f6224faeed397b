// The table of front-ends: the one place that knows which this build has.

#include "frontends/FrontEnds.h"

#include <array>

#if BATTLE_HAS_WINDOW
#include "frontends/window/GivenWindow.h"
#include "frontends/window/ViewerWindow.h"
#include "frontends/window/WindowPlatform.h"
#endif
#if BATTLE_HAS_TERMINAL
#include "frontends/terminal/KeyPacing.h"
#include "frontends/terminal/TerminalPlatform.h"
#include "frontends/terminal/ViewerTerminal.h"
#endif

namespace battle {
namespace {

#if BATTLE_HAS_WINDOW
constexpr bool kWindowBuilt = true;
std::unique_ptr<Platform> OpenWindowGame(LiveOptions options, std::string& error) {
  return WindowPlatform::Open(std::move(options), error);
}
// A window id or root wins over fullscreen and display_index, which are then not looked at. With
// root alone, window_id is handed on empty.
std::unique_ptr<ViewerDisplay> OpenWindowViewer(const ViewerPlace& place, std::string& error) {
  if (place.GivenWindow()) return GivenWindow::Open(place.window_id, error);
  return ViewerWindow::Open(place.fullscreen, place.display_index, error);
}
#else
constexpr bool kWindowBuilt = false;
std::unique_ptr<Platform> OpenWindowGame(LiveOptions /*options*/, std::string& error) {
  error = "this build has no window front-end";
  return nullptr;
}
std::unique_ptr<ViewerDisplay> OpenWindowViewer(const ViewerPlace& /*place*/, std::string& error) {
  error = "this build has no window front-end";
  return nullptr;
}
#endif

#if BATTLE_HAS_TERMINAL
constexpr bool kTerminalBuilt = true;
std::unique_ptr<Platform> OpenTerminalGame(LiveOptions options, std::string& error) {
  return TerminalPlatform::Open(std::move(options), error);
}
std::unique_ptr<ViewerDisplay> OpenTerminalViewer(const ViewerPlace& /*place*/,
                                                  std::string& error) {
  return ViewerTerminal::Open(error);
}
std::unique_ptr<LinePacing> OpenTerminalPacing(std::string& error) {
  return KeyPacing::Start(error);
}
#else
// Line pacing is KeyPacing's work and comes with the terminal, so it is refused here as well.
constexpr bool kTerminalBuilt = false;
std::unique_ptr<Platform> OpenTerminalGame(LiveOptions /*options*/, std::string& error) {
  error = "this build has no terminal front-end";
  return nullptr;
}
std::unique_ptr<ViewerDisplay> OpenTerminalViewer(const ViewerPlace& /*place*/,
                                                  std::string& error) {
  error = "this build has no terminal front-end";
  return nullptr;
}
std::unique_ptr<LinePacing> OpenTerminalPacing(std::string& error) {
  error = "this build has no terminal front-end";
  return nullptr;
}
#endif

// Outside both conditions, since the window's row refuses line pacing whether the window is built
// or not. The slot is filled because calling an empty std::function would throw.
std::unique_ptr<LinePacing> OpenNoPacing(std::string& error) {
  error = "the window has no line mode";
  return nullptr;
}

// Both rows are there in every build with each function set; the build changes only the built flag
// and what the functions do. A new FrontEndKind needs a row here, or FrontEndOf answers with the
// window's.
const std::array<FrontEnd, 2> kFrontEnds = {{
    {FrontEndKind::kWindow, CannotOpenText(FrontEndKind::kWindow), kWindowBuilt, OpenWindowGame,
     OpenWindowViewer, OpenNoPacing},
    {FrontEndKind::kTerminal, CannotOpenText(FrontEndKind::kTerminal), kTerminalBuilt,
     OpenTerminalGame, OpenTerminalViewer, OpenTerminalPacing},
}};

}  // namespace

// Finds the row by its kind, not its position. Both kinds have a row, so the fallback is reached
// only by a value outside the enum.
const FrontEnd& FrontEndOf(FrontEndKind kind) {
  for (const FrontEnd& front_end : kFrontEnds) {
    if (front_end.kind == kind) return front_end;
  }
  return kFrontEnds.front();
}

}  // namespace battle
