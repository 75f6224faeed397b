#include "frontends/window/GivenWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "frontends/window/VideoDrivers.h"
#include "platform/GridRaster.h"

namespace battle {

struct GivenWindow::Xlib {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int width = 0;
  int height = 0;
  // Set by the error handler when the window is gone under us.
  bool gone = false;
  // The picture put into the window, kept for the next frame of its size.
  XImage* image = nullptr;
  std::vector<char> image_bytes;
  // Where each colour channel goes in one of the visual's pixels.
  std::array<int, 3> shift{};
  std::array<int, 3> bits{};
  bool plain_argb = false;

  unsigned long PixelOf(std::uint32_t argb) const;
};

namespace {

using Clock = std::chrono::steady_clock;

// The connection the handlers below answer for; one at a time.
GivenWindow::Xlib* current = nullptr;

// A request on the window after it was destroyed: BadWindow, or BadDrawable
// and BadMatch for a picture put into it. Expected, not a failure: the
// viewer ends as it does when the window's end is reported.
int OnXError(Display* /*display*/, XErrorEvent* error) {
  if (current != nullptr && error->resourceid == current->window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable ||
       error->error_code == BadMatch)) {
    current->gone = true;
  }
  return 0;
}

// The display closed the connection (the session ended): one line, and the
// program ends, as Xlib would after this handler in any case.
int OnIoError(Display* /*display*/) {
  static constexpr char kLine[] = ": the display closed the connection\n";
  const std::string line = std::string(program_invocation_short_name) + kLine;
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(1);
}

std::string WindowName(std::optional<std::uint64_t> window) {
  if (!window) return "the root window";
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "window 0x%llx",
                static_cast<unsigned long long>(*window));
  return text.data();
}

}  // namespace

unsigned long GivenWindow::Xlib::PixelOf(std::uint32_t argb) const {
  if (plain_argb) return argb;
  unsigned long pixel = 0;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    const unsigned long value = (argb >> (16 - 8 * channel)) & 0xFFu;
    const int width = std::min(bits[channel], 8);
    pixel |= (value >> (8 - width)) << shift[channel];
  }
  return pixel;
}

GivenWindow::GivenWindow()
    : x_(std::make_unique<Xlib>()),
      page_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u) {}

std::unique_ptr<GivenWindow> GivenWindow::Open(std::optional<std::uint64_t> window,
                                               std::string& error) {
  std::unique_ptr<GivenWindow> viewer(new GivenWindow());
  Xlib& x = *viewer->x_;
  if (!viewer->guard_.Start(DescribeSilentDisplay(DisplayGuard::kConnectSeconds), error,
                            kStopMilliseconds))
    return nullptr;
  const char* display_name = std::getenv("DISPLAY");
  if (display_name == nullptr || *display_name == '\0') {
    error = "no display found (DISPLAY is not set)";
    return nullptr;
  }
  x.display = XOpenDisplay(nullptr);
  if (x.display == nullptr) {
    error = "cannot reach " + DisplayNameForMessage();
    return nullptr;
  }
  current = viewer->x_.get();
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnIoError);
  x.window = window ? static_cast<Window>(*window) : DefaultRootWindow(x.display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x.display, x.window, &attributes) == 0 || x.gone) {
    error = "there is no " + WindowName(window) + " on " + DisplayNameForMessage();
    return nullptr;
  }
  // The page's sixteen colours need a visual that shows any colour as it is.
  if (attributes.visual->c_class != TrueColor || attributes.depth < 15) {
    error = WindowName(window) + " has no true-colour visual (depth " +
            std::to_string(attributes.depth) + ")";
    return nullptr;
  }
  x.visual = attributes.visual;
  x.depth = attributes.depth;
  x.width = attributes.width;
  x.height = attributes.height;
  const std::array<unsigned long, 3> masks = {x.visual->red_mask, x.visual->green_mask,
                                              x.visual->blue_mask};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    x.shift[channel] = std::countr_zero(masks[channel]);
    x.bits[channel] = std::popcount(masks[channel]);
  }
  // Exposures and changes of size; no keys, no pointer. Other programs'
  // selections on the window stay as they are.
  XSelectInput(x.display, x.window, ExposureMask | StructureNotifyMask);
  x.gc = XCreateGC(x.display, x.window, 0, nullptr);
  XSetGraphicsExposures(x.display, x.gc, False);
  XSync(x.display, False);
  if (x.gone) {
    error = "there is no " + WindowName(window) + " on " + DisplayNameForMessage();
    return nullptr;
  }
  viewer->guard_.Connected();
  viewer->Paint(true);
  return viewer;
}

GivenWindow::~GivenWindow() {
  Xlib& x = *x_;
  if (x.image != nullptr) {
    // The bytes are the vector's.
    x.image->data = nullptr;
    XDestroyImage(x.image);
  }
  if (x.display != nullptr) {
    if (x.gc != nullptr) XFreeGC(x.display, x.gc);
    // What was selected on the window goes with the connection.
    XCloseDisplay(x.display);
  }
  if (current == &x) current = nullptr;
}

void GivenWindow::Show(const Page& page, std::string_view /*status*/) {
  RasterisePage(page, std::span<std::uint32_t, kScreenWidth * kScreenHeight>(page_));
  shown_ = true;
  Paint(false);
}

void GivenWindow::Paint(bool whole) {
  Xlib& x = *x_;
  if (x.gone || x.width <= 0 || x.height <= 0) return;
  // A window smaller than the page shows its middle, pixel for pixel.
  const int factor = std::max(1, std::min(x.width / kScreenWidth, x.height / kScreenHeight));
  const int left = (x.width - kScreenWidth * factor) / 2;
  const int top = (x.height - kScreenHeight * factor) / 2;
  const int x0 = std::max(0, left);
  const int y0 = std::max(0, top);
  const int x1 = std::min(x.width, left + kScreenWidth * factor);
  const int y1 = std::min(x.height, top + kScreenHeight * factor);
  const int width = x1 - x0;
  const int height = y1 - y0;
  if (x.image == nullptr || x.image->width != width || x.image->height != height) {
    if (x.image != nullptr) {
      x.image->data = nullptr;
      XDestroyImage(x.image);
    }
    x.image = XCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (x.image == nullptr) return;
    x.image_bytes.assign(static_cast<std::size_t>(x.image->bytes_per_line) * height, 0);
    x.image->data = x.image_bytes.data();
    // The page's own pixels, as they are, when the visual is laid out as
    // they are (any usual 24- or 32-bit display).
    x.plain_argb = x.image->bits_per_pixel == 32 && x.image->byte_order == LSBFirst &&
                   std::endian::native == std::endian::little && x.visual->red_mask == 0xFF0000u &&
                   x.visual->green_mask == 0xFF00u && x.visual->blue_mask == 0xFFu;
  }
  const auto line_bytes = static_cast<std::size_t>(x.image->bytes_per_line);
  for (int row = 0; row < height; ++row) {
    const int page_row = (y0 + row - top) / factor;
    char* line = x.image->data + static_cast<std::ptrdiff_t>(row) * x.image->bytes_per_line;
    // The rows of one page row are the same: the first is made, the others
    // copied.
    if (row > 0 && (y0 + row - 1 - top) / factor == page_row) {
      std::memcpy(line, line - line_bytes, line_bytes);
      continue;
    }
    const std::uint32_t* source = page_.data() + static_cast<std::size_t>(page_row) * kScreenWidth;
    if (x.plain_argb) {
      auto* target = reinterpret_cast<std::uint32_t*>(line);
      for (int column = 0; column < width; ++column) {
        target[column] = source[(x0 + column - left) / factor];
      }
    } else {
      for (int column = 0; column < width; ++column) {
        XPutPixel(x.image, column, row, x.PixelOf(source[(x0 + column - left) / factor]));
      }
    }
  }
  if (whole) {
    XSetForeground(x.display, x.gc, x.PixelOf(0xFF000000u));
    const std::array<XRectangle, 4> around = {{
        {0, 0, static_cast<unsigned short>(x.width), static_cast<unsigned short>(y0)},
        {0, static_cast<short>(y1), static_cast<unsigned short>(x.width),
         static_cast<unsigned short>(x.height - y1)},
        {0, static_cast<short>(y0), static_cast<unsigned short>(x0),
         static_cast<unsigned short>(height)},
        {static_cast<short>(x1), static_cast<short>(y0), static_cast<unsigned short>(x.width - x1),
         static_cast<unsigned short>(height)},
    }};
    for (const XRectangle& rectangle : around) {
      if (rectangle.width > 0 && rectangle.height > 0) {
        XFillRectangle(x.display, x.window, x.gc, rectangle.x, rectangle.y, rectangle.width,
                       rectangle.height);
      }
    }
  }
  XPutImage(x.display, x.window, x.gc, x.image, 0, 0, x0, y0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XFlush(x.display);
}

bool GivenWindow::TakeEvents() {
  Xlib& x = *x_;
  bool repaint = false;
  while (!x.gone && XPending(x.display) > 0) {
    XEvent event;
    XNextEvent(x.display, &event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.window == x.window && event.xexpose.count == 0) repaint = true;
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == x.window &&
            (event.xconfigure.width != x.width || event.xconfigure.height != x.height)) {
          x.width = event.xconfigure.width;
          x.height = event.xconfigure.height;
          repaint = true;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == x.window) x.gone = true;
        break;
      default:
        break;
    }
  }
  if (!x.gone && repaint) Paint(true);
  return !x.gone;
}

std::optional<ViewerInput> GivenWindow::WaitForInput(int timeout_ms) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
  for (;;) {
    if (DisplayGuard::StopRequested() || !TakeEvents()) return ViewerInput{ViewerKey::kQuit};
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      wait_ms = static_cast<int>(left);
    }
    std::array<pollfd, 2> ready = {
        {{ConnectionNumber(x_->display), POLLIN, 0}, {guard_.StopDescriptor(), POLLIN, 0}}};
    const int got = poll(ready.data(), ready.size(), wait_ms);
    if (got == 0) return std::nullopt;
    if (got > 0 && ready[1].revents != 0) return ViewerInput{ViewerKey::kQuit};
  }
}

}  // namespace battle
