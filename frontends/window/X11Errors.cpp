#include "frontends/window/X11Errors.h"

#if BATTLE_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cerrno>
#include <utility>
#endif

namespace battle {

#if BATTLE_WINDOW_X11
namespace {

XErrorHandler default_handler = nullptr;
XIOErrorHandler default_io_handler = nullptr;
std::function<void()> g_last_words;

int OnXError(Display* display, XErrorEvent* error) {
  // Nothing was lost: the window the event was for is gone.
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return default_handler != nullptr ? default_handler(display, error) : 0;
}

int OnLostDisplay(Display* display) {
  if (g_last_words) {
    // Once only, should a second connection break as the first one ends.
    const std::function<void()> last_words = std::move(g_last_words);
    g_last_words = nullptr;
    // The default handler words its line from errno.
    const int error = errno;
    last_words();
    errno = error;
  }
  // The default prints its line and ends the program with status 1.
  return default_io_handler != nullptr ? default_io_handler(display) : 0;
}

}  // namespace

void SayLastWordsWhenTheDisplayIsLost(std::function<void()> last_words) {
  g_last_words = std::move(last_words);
  static const bool installed = [] {
    default_io_handler = XSetIOErrorHandler(OnLostDisplay);
    return true;
  }();
  (void)installed;
}

void ForgiveWakeUpsOfClosedWindows() {
  static const bool installed = [] {
    default_handler = XSetErrorHandler(OnXError);
    return true;
  }();
  (void)installed;
}
#else
void ForgiveWakeUpsOfClosedWindows() {}
void SayLastWordsWhenTheDisplayIsLost(std::function<void()> /*last_words*/) {}
#endif

}  // namespace battle
