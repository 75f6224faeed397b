#include "frontends/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "frontends/web/CanvasPainter.h"
#include "screen/SpokenView.h"

namespace battle {
namespace {

// Waits until the time is up (never when ms is negative) or a key wakes the
// wait (frontends/web/page/pre.js keeps the timer and the key's wake-up). The stack is saved
// and control goes back to the browser meanwhile.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_wait, (int ms),
      { Asyncify.handleSleep(function(wakeUp) { Module.battleWait(ms, wakeUp); }); });

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_wake, (), { Module.battleWake(); });

// Paints the pixel rows top to top + height of the 640 x 480 RGBA pixels at
// the address into the canvas (none when height is 0): a new frame.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_show_frame, (const std::uint8_t* pixels, int prompt, int top, int height), {
  Module.battleShowFrame(HEAPU8.subarray(pixels, pixels + 640 * 480 * 4), prompt != 0, top, height);
});

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_announce, (const char* text, int length),
      { Module.battleAnnounce(UTF8ToString(text, length)); });

// Shift, Control, Alt and the like only change what the next key means: alone
// they cut no pause short, as in the game's window.
bool IsModifierOrLock(std::string_view key) {
  constexpr std::array<std::string_view, 12> kModifiers = {
      "Shift",    "Control", "Alt",        "AltGraph", "Meta",  "OS",
      "CapsLock", "NumLock", "ScrollLock", "Fn",       "Super", "Hyper"};
  return std::find(kModifiers.begin(), kModifiers.end(), key) != kModifiers.end();
}

EM_BOOL OnKeyDown(int /*event_type*/, const EmscriptenKeyboardEvent* event, void* user_data) {
  if (!IsModifierOrLock(event->key)) static_cast<WebPlatform*>(user_data)->KeyPressed();
  // The browser keeps its own keys: Tab, scrolling, shortcuts.
  return EM_FALSE;
}

EM_BOOL OnTouchStart(int /*event_type*/, const EmscriptenTouchEvent* /*event*/, void* user_data) {
  static_cast<WebPlatform*>(user_data)->KeyPressed();
  // Keeps the browser from following the tap with a mouse click, which would
  // count a second time.
  return EM_TRUE;
}

EM_BOOL OnMouseDown(int /*event_type*/, const EmscriptenMouseEvent* event, void* user_data) {
  if (event->button == 0) static_cast<WebPlatform*>(user_data)->KeyPressed();
  return EM_FALSE;
}

constexpr const char* kCanvas = "#screen";

}  // namespace

WebPlatform::WebPlatform(std::unique_ptr<RandomSource> random, int milliseconds_per_second)
    : Platform(std::move(random), false),
      milliseconds_per_second_(std::max(0, milliseconds_per_second)) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnKeyDown);
  emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, OnTouchStart);
  emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, OnMouseDown);
}

WebPlatform::~WebPlatform() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, nullptr);
}

void WebPlatform::KeyPressed() { battle_wake(); }

void WebPlatform::Present(bool prompt, std::string_view last_line) {
  const CanvasPainter::Band band = painter_.Paint(PageOf(Grid()));
  battle_show_frame(painter_.Bytes(), prompt ? 1 : 0, band.top, band.height);
  std::vector<std::string> lines;
  if (lines_) lines = lines_();
  if (!last_line.empty()) lines.emplace_back(last_line);
  for (const std::string& line : lines) {
    battle_announce(line.data(), static_cast<int>(line.size()));
  }
}

void WebPlatform::Pause(int seconds) {
  if (!IsRunning()) return;
  Present(false, {});
  // Even a pause of no time gives the browser its turn: the page never hangs.
  battle_wait(std::max(0, seconds) * milliseconds_per_second_);
}

void WebPlatform::EndProgram() {
  if (!IsRunning()) return;
  WriteClosingPrompt();
  Present(true, TextOnRow(Grid(), TextGrid::kRows, 1, TextGrid::kColumns));
  battle_wait(-1);
  StopRunning();
}

}  // namespace battle
