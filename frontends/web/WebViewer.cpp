#include "frontends/web/WebViewer.h"

#include <emscripten/emscripten.h>

#include <array>
#include <string>

#include "frontends/web/ViewerKeys.h"

namespace battle {
namespace {

// The same wait as the game's pauses (frontends/web/page/pre.js): until the time is up, never
// when ms is negative, or until the page queues a key.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_wait, (int ms),
      { Asyncify.handleSleep(function(wakeUp) { Module.battleWait(ms, wakeUp); }); });

// The oldest key name the page queued into the buffer of size bytes, cut
// short to fit, or "" when none.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_take_key, (char* buffer, int size),
      { stringToUTF8(Module.battleViewerTakeKey(), buffer, size); });

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_show,
      (const std::uint8_t* pixels, int top, int height, const char* status), {
        Module.battleViewerShow(HEAPU8.subarray(pixels, pixels + 640 * 480 * 4), top, height,
                                UTF8ToString(status));
      });

}  // namespace

void WebViewerDisplay::Show(const Page& page, std::string_view status) {
  const CanvasPainter::Band band = painter_.Paint(page);
  const std::string line(status);
  battle_viewer_show(painter_.Bytes(), band.top, band.height, line.c_str());
}

std::optional<ViewerInput> WebViewerDisplay::TakeInput() {
  for (;;) {
    // Longer than any key name the viewer knows.
    std::array<char, 32> taken{};
    battle_viewer_take_key(taken.data(), static_cast<int>(taken.size()));
    const std::string key(taken.data());
    if (key.empty()) return std::nullopt;
    if (auto input = ViewerInputForKey(key)) return input;
  }
}

std::optional<ViewerInput> WebViewerDisplay::WaitForInput(int timeout_ms) {
  if (auto input = TakeInput()) return input;
  // Even a wait of no time gives the browser its turn: the page never hangs.
  battle_viewer_wait(timeout_ms);
  return TakeInput();
}

}  // namespace battle
