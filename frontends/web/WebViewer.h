#pragma once

#include <optional>
#include <string_view>

#include "frontends/web/CanvasPainter.h"
#include "viewer/ViewerDisplay.h"

namespace battle {

// The viewer of a recorded game on the web page: each page drawn into the
// canvas and the viewer's status line beneath it; its keys come from the
// page's keyboard, its buttons and its seek bar (frontends/web/page/pre.js queues them by
// key name, see ViewerInputForKey). Waiting hands control back to the browser.
class WebViewerDisplay final : public ViewerDisplay {
 public:
  void Show(const Page& page, std::string_view status) override;
  std::optional<ViewerInput> WaitForInput(int timeout_ms) override;

 private:
  std::optional<ViewerInput> TakeInput();

  CanvasPainter painter_;
};

}  // namespace battle
