#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/web/CanvasPainter.h"
#include "platform/Platform.h"
#include "platform/RandomSource.h"
#include "platform/TextGrid.h"

namespace battle {

// The game on a web page: the shared text grid drawn in the 8 x 16 font and
// the VGA palette into the page's 640 x 480 canvas, and with each frame its
// new action lines (see SpokenView) handed to the page's live region. A pause
// hands control back to the browser until its time is up or a key is pressed
// (or the canvas tapped); holding a key runs the battle fast. At the end a key
// answers the closing prompt and the game stops, its last frame left on the
// canvas.
class WebPlatform final : public Platform {
 public:
  WebPlatform(std::unique_ptr<RandomSource> random, int milliseconds_per_second);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  void Pause(int seconds) override;
  void EndProgram() override;

  // A key press or a tap: ends the current wait, if there is one.
  void KeyPressed();
  // Where each frame's lines for the live region come from.
  void TellWithEachFrame(std::function<std::vector<std::string>()> lines) {
    lines_ = std::move(lines);
  }

 private:
  // Draws the grid into the canvas and tells the page the new action lines,
  // then last_line (the closing prompt) if there is one; prompt: the screen
  // waits for the key that ends the game.
  void Present(bool prompt, std::string_view last_line);

  int milliseconds_per_second_;
  std::function<std::vector<std::string>()> lines_;
  CanvasPainter painter_;
};

}  // namespace battle
