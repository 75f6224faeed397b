#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/RandomSource.h"
#include "platform/web/ActionLines.h"

namespace battle {

// The game on a web page: the shared text grid drawn in the 8 x 16 font and
// the VGA palette into the page's 640 x 480 canvas, and every new action line
// handed to the page's live region. A pause hands control back to the browser
// until its time is up or a key is pressed (or the canvas tapped); holding a
// key runs the battle fast. At the end a key answers the closing prompt and
// the game stops, its last frame left on the canvas.
class WebPlatform final : public Platform {
 public:
  WebPlatform(std::unique_ptr<RandomSource> random, int milliseconds_per_second);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  void Pause(int seconds) override;
  double RandomFraction() override;
  void EndProgram() override;

  // A key press or a tap: ends the current wait, if there is one.
  void KeyPressed();

 private:
  // Draws the grid into the canvas and tells the page the new action lines;
  // prompt: the screen waits for the key that ends the game.
  void Present(bool prompt);

  int milliseconds_per_second_;
  bool drew_since_shown_ = false;
  ActionLines action_lines_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace battle
