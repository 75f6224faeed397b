/*
 * Builds the front end for play in a window: a failure text and a callback that moves its options
 * into WindowPlatform::Open.
 */
#include "platform/window/WindowPlatform.h"
#include "tools/WatchGame.h"

namespace battle::sim {

FrontEnd WindowFrontEnd() {
  return FrontEnd{"cannot open the game window",
                  [](LiveOptions live, std::string& error) -> std::unique_ptr<Platform> {
                    return WindowPlatform::Open(std::move(live), error);
                  }};
}

}  // namespace battle::sim
