// window_probe: times a windowed program as its user sees it, on the X display
// in DISPLAY, for window_bench.sh. It starts the program itself, finds its
// top-level window by title and watches the window's pixels with XGetImage.
// The display's root window must be white (Xvfb -wr), so that a window that
// has presented nothing yet shows white.
//
//   window_probe startup TITLE RUNS [--text] -- PROGRAM [ARGS...]
//     From just before the exec to the first presented frame: the first moment
//     the window shows anything but white. With --text, to the first frame
//     with text: white text on black, or any other colour.
//   window_probe keys TITLE SAMPLES -- PROGRAM [ARGS...]
//     From a key press (XTest, as a keyboard makes it) during a pause to the
//     next frame: the first moment the window's pixels differ from before.
//   window_probe close TITLE SAMPLES [--text] -- PROGRAM [ARGS...]
//     From a close request (WM_DELETE_WINDOW) to the exit of the process,
//     asked once the program shows its first frame (with --text: text).
//
// Prints one line: "<mode> median <ms> min <ms> max <ms> samples <n> missed <m>".

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr auto kPollGap = std::chrono::microseconds(200);

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Options {
  std::string mode;
  std::string title;
  int count = 0;
  bool text = false;
  std::vector<char*> program;
};

std::optional<Options> ParseArguments(int argc, char** argv) {
  if (argc < 6) return std::nullopt;
  Options options;
  options.mode = argv[1];
  options.title = argv[2];
  options.count = std::atoi(argv[3]);
  int next = 4;
  if (std::strcmp(argv[next], "--text") == 0) {
    options.text = true;
    ++next;
  }
  if (next >= argc || std::strcmp(argv[next], "--") != 0 || next + 1 >= argc) return std::nullopt;
  for (int index = next + 1; index < argc; ++index) options.program.push_back(argv[index]);
  options.program.push_back(nullptr);
  if (options.count < 1) return std::nullopt;
  if (options.mode != "startup" && options.mode != "keys" && options.mode != "close") {
    return std::nullopt;
  }
  return options;
}

// Whether a window's pixels show a presented frame: anything but the white of
// the root window. A frame with text shows, besides, the white of the text on
// black, or another colour.
bool Shows(const std::vector<std::uint32_t>& pixels, bool text) {
  bool black = false;
  bool white = false;
  for (const std::uint32_t pixel : pixels) {
    if (pixel != kWhite && pixel != kBlack) return true;
    black = black || pixel == kBlack;
    white = white || pixel == kWhite;
  }
  return black && (!text || white);
}

class Probe {
 public:
  explicit Probe(Display* display) : display_(display) {}

  pid_t Launch(const std::vector<char*>& program) {
    const pid_t pid = fork();
    if (pid == 0) {
      // Should the probe itself be killed, the program it measures ends too.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execvp(program[0], program.data());
      _exit(127);
    }
    return pid;
  }

  // The viewable top-level window titled title, or 0.
  Window FindWindow(const std::string& title) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                   &count) == 0) {
      return 0;
    }
    for (unsigned index = 0; index < count && found == 0; ++index) {
      char* name = nullptr;
      if (XFetchName(display_, children[index], &name) != 0 && name != nullptr) {
        XWindowAttributes attributes;
        if (title == name && XGetWindowAttributes(display_, children[index], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
          found = children[index];
        }
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // The window's pixels as 0xRRGGBB; empty when it cannot be read.
  std::vector<std::uint32_t> Grab(Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> pixels;
    if (image->bits_per_pixel == 32) {
      pixels.reserve(static_cast<std::size_t>(image->width) * image->height);
      for (int y = 0; y < image->height; ++y) {
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < image->width; ++x) {
          std::uint32_t pixel = 0;
          std::memcpy(&pixel, row + 4 * x, sizeof pixel);
          pixels.push_back(pixel & 0xFFFFFFu);
        }
      }
    }
    XDestroyImage(image);
    return pixels;
  }

  // Waits for the window of the started program to show its first frame (or
  // text); returns the window, or 0 after timeout or when the program ended.
  Window WaitForFrame(pid_t pid, const std::string& title, bool text, double timeout_ms,
                      Clock::time_point start) {
    while (MillisecondsSince(start) < timeout_ms) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return 0;
      if (const Window window = FindWindow(title); window != 0) {
        const std::vector<std::uint32_t> pixels = Grab(window);
        if (Shows(pixels, text)) return window;
      }
      std::this_thread::sleep_for(kPollGap);
    }
    return 0;
  }

  void SendKey(KeyCode key, bool down) {
    XTestFakeKeyEvent(display_, key, down ? True : False, CurrentTime);
    XSync(display_, False);
  }

  void AskToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
  }

  void Focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  KeyCode Space() { return XKeysymToKeycode(display_, XK_space); }

 private:
  Display* display_;
};

// Waits up to timeout_ms for the process to end; true when it did.
bool WaitForExit(pid_t pid, double timeout_ms) {
  const Clock::time_point start = Clock::now();
  while (MillisecondsSince(start) < timeout_ms) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

void Report(const std::string& mode, std::vector<double> samples, int missed) {
  if (samples.empty()) {
    std::printf("%s median - min - max - samples 0 missed %d\n", mode.c_str(), missed);
    return;
  }
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  const double median =
      samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
  std::printf("%s median %.2f min %.2f max %.2f samples %zu missed %d\n", mode.c_str(), median,
              samples.front(), samples.back(), samples.size(), missed);
}

constexpr double kStartTimeoutMs = 10000;

int MeasureStartUp(Probe& probe, const Options& options) {
  std::vector<double> samples;
  int missed = 0;
  for (int run = 0; run < options.count; ++run) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = probe.Launch(options.program);
    if (probe.WaitForFrame(pid, options.title, options.text, kStartTimeoutMs, start) != 0) {
      samples.push_back(MillisecondsSince(start));
    } else {
      ++missed;
    }
    Stop(pid);
    std::this_thread::sleep_for(milliseconds(100));
  }
  Report(options.text ? "startup-text" : "startup", samples, missed);
  return 0;
}

int MeasureKeys(Probe& probe, const Options& options) {
  const pid_t pid = probe.Launch(options.program);
  const Window window = probe.WaitForFrame(pid, options.title, true, kStartTimeoutMs, Clock::now());
  if (window == 0) {
    std::fprintf(stderr, "window_probe: no text in a window titled %s\n", options.title.c_str());
    Stop(pid);
    return 1;
  }
  probe.Focus(window);
  std::this_thread::sleep_for(milliseconds(300));
  const KeyCode space = probe.Space();
  std::vector<double> samples;
  int missed = 0;
  for (int sample = 0; sample < options.count; ++sample) {
    const std::vector<std::uint32_t> before = probe.Grab(window);
    const Clock::time_point pressed = Clock::now();
    probe.SendKey(space, true);
    bool changed = false;
    while (!changed && MillisecondsSince(pressed) < 2000) {
      const std::vector<std::uint32_t> now = probe.Grab(window);
      changed = !now.empty() && now != before;
      if (!changed) std::this_thread::sleep_for(kPollGap);
    }
    if (changed) {
      samples.push_back(MillisecondsSince(pressed));
    } else {
      ++missed;
    }
    probe.SendKey(space, false);
    // Lands the next press at a different point of the frame's life.
    std::this_thread::sleep_for(milliseconds(80 + 7 * (sample % 5)));
  }
  probe.AskToClose(window);
  if (!WaitForExit(pid, 5000)) Stop(pid);
  Report("keys", samples, missed);
  return 0;
}

int MeasureClose(Probe& probe, const Options& options) {
  std::vector<double> samples;
  int missed = 0;
  for (int run = 0; run < options.count; ++run) {
    const pid_t pid = probe.Launch(options.program);
    const Window window =
        probe.WaitForFrame(pid, options.title, options.text, kStartTimeoutMs, Clock::now());
    if (window == 0) {
      ++missed;
      Stop(pid);
      continue;
    }
    std::this_thread::sleep_for(milliseconds(300));
    const Clock::time_point asked = Clock::now();
    probe.AskToClose(window);
    if (WaitForExit(pid, 5000)) {
      samples.push_back(MillisecondsSince(asked));
    } else {
      ++missed;
      Stop(pid);
    }
  }
  Report("close", samples, missed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: window_probe (startup|keys|close) TITLE COUNT [--text] -- PROGRAM "
                 "[ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_probe: cannot open the display\n");
    return 1;
  }
  // A window may vanish between finding and reading it.
  XSetErrorHandler(IgnoreXErrors);
  Probe probe(display);
  int status = 0;
  if (options->mode == "startup") status = MeasureStartUp(probe, *options);
  if (options->mode == "keys") status = MeasureKeys(probe, *options);
  if (options->mode == "close") status = MeasureClose(probe, *options);
  XCloseDisplay(display);
  return status;
}
