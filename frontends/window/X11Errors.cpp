#include "frontends/window/X11Errors.h"

#if BATTLE_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace battle {

#if BATTLE_WINDOW_X11
namespace {

XErrorHandler default_handler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  // Nothing was lost: the window the event was for is gone.
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return default_handler != nullptr ? default_handler(display, error) : 0;
}

}  // namespace

void ForgiveWakeUpsOfClosedWindows() {
  static const bool installed = [] {
    default_handler = XSetErrorHandler(OnXError);
    return true;
  }();
  (void)installed;
}
#else
void ForgiveWakeUpsOfClosedWindows() {}
#endif

}  // namespace battle
