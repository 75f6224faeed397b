#pragma once

#include <string>

namespace battle {

// Holds back what libraries write on stderr while it lives (Xlib prints its
// own line when a display refuses the connection), so that a failure can be
// told in one line of the game's own. Finish() puts stderr back and returns
// what was written. When no pipe can be had, nothing is held back.
class StderrCapture {
 public:
  StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture();

  std::string Finish();

 private:
  int saved_ = -1;
  int read_end_ = -1;
};

// The first line of text that is not blank, without its end of line.
std::string FirstLine(const std::string& text);

}  // namespace battle
