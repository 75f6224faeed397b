// terminal_bytes: the bytes a whole game sends to the terminal, against a
// plain diff encoder of the same frames, in the same run.
//
//   terminal_bytes BATTLE-SIM [--seed S] [--max-ratio R] [--writes] [TERM...]
//
// For each terminal type (default: xterm-256color tmux-256color vt100) it
//  - plays battle-sim --terminal --seed S --pause-ms 0 on an 80 x 30
//    pseudo-terminal of that type and counts every byte that reaches it,
//    start-up and ending included (a key every 20 ms answers the final
//    prompt; during the game keys only cut pauses short, which take no time);
//  - encodes the frames of battle-sim --trace --seed S with a plain diff
//    encoder: at the start, the black background and a clear screen; then,
//    frame by frame, each changed cell, preceded by an absolute cursor move
//    (cup) unless the cursor is already there, and by the colour codes of the
//    terminal type (the same colours the game uses) unless already set;
//  - prints both, per frame, and their ratio.
// With --writes the game runs under strace, which counts the writes that reach
// the terminal, to be shown per frame. With --max-ratio it exits with status 1
// if a ratio is above R, or (with --writes) if a frame took more than one write.

#include <curses.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/TerminalColors.h"

namespace {

constexpr int kRows = 30;
constexpr int kColumns = 80;

// One traced frame: the characters and the colour digits ('.' for a blank).
struct Frame {
  std::array<std::string, kRows> text;
  std::array<std::string, kRows> colours;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "terminal_bytes: %s\n", message.c_str());
  std::exit(2);
}

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<Frame> TracedFrames(const std::string& sim, const std::string& seed) {
  const std::string command = Quoted(sim) + " --trace --seed " + Quoted(seed) + " --pauses 100000";
  FILE* trace = popen(command.c_str(), "r");
  if (trace == nullptr) Fail("cannot run " + command);
  std::vector<Frame> frames;
  std::array<char, 512> line{};
  int row = -1;
  bool ended = false;
  while (std::fgets(line.data(), line.size(), trace) != nullptr) {
    std::string text(line.data());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.rfind("frame ", 0) == 0) {
      frames.emplace_back();
      ended = text.size() > 4 && text.compare(text.size() - 4, 4, " end") == 0;
      row = 0;
      continue;
    }
    if (row < 0 || row >= 2 * kRows) continue;
    text.resize(kColumns, row < kRows ? ' ' : '.');
    if (row < kRows) {
      frames.back().text[static_cast<std::size_t>(row)] = text;
    } else {
      frames.back().colours[static_cast<std::size_t>(row - kRows)] = text;
    }
    ++row;
  }
  if (pclose(trace) != 0) Fail(command + " failed");
  if (!ended) Fail("the game of seed " + seed + " does not end within 100000 frames");
  return frames;
}

// The writes to a terminal in an strace log written with -y.
std::size_t WritesToTerminal(const std::string& log) {
  FILE* file = std::fopen(log.c_str(), "r");
  if (file == nullptr) Fail("strace wrote no log");
  std::size_t writes = 0;
  std::array<char, 4096> line{};
  bool line_start = true;
  while (std::fgets(line.data(), line.size(), file) != nullptr) {
    const std::string text(line.data());
    if (line_start && text.rfind("write(", 0) == 0 &&
        text.find("</dev/pts/") != std::string::npos) {
      ++writes;
    }
    line_start = !text.empty() && text.back() == '\n';
  }
  std::fclose(file);
  return writes;
}

struct OnTerminal {
  std::size_t bytes = 0;
  // With --writes: the write calls that reached the terminal.
  std::size_t writes = 0;
};

// What a whole game sends to a pseudo-terminal of the type.
OnTerminal PlayOnTerminal(const std::string& sim, const std::string& seed, const std::string& type,
                          const std::string& strace_log) {
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) Fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  if (child == 0) {
    setenv("TERM", type.c_str(), 1);
    if (strace_log.empty()) {
      execl(sim.c_str(), sim.c_str(), "--terminal", "--seed", seed.c_str(), "--pause-ms", "0",
            static_cast<char*>(nullptr));
    } else {
      execlp("strace", "strace", "-qq", "-y", "-e", "trace=write", "-e", "signal=none", "-o",
             strace_log.c_str(), sim.c_str(), "--terminal", "--seed", seed.c_str(), "--pause-ms",
             "0", static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  std::size_t bytes = 0;
  std::array<char, 65536> chunk{};
  auto next_key = std::chrono::steady_clock::now();
  const auto give_up = next_key + std::chrono::seconds(120);
  for (;;) {
    pollfd readable{master, POLLIN, 0};
    const int ready = poll(&readable, 1, 20);
    if (ready > 0) {
      const ssize_t got = read(master, chunk.data(), chunk.size());
      if (got > 0) {
        bytes += static_cast<std::size_t>(got);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      break;  // EIO: the game has closed the terminal.
    }
    const auto now = std::chrono::steady_clock::now();
    if (now > give_up) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      Fail("the game under " + type + " did not end within 120 s");
    }
    if (bytes > 0 && now >= next_key) {
      const char key = 'q';
      if (write(master, &key, 1) < 0 && errno != EINTR) break;
      next_key = now + std::chrono::milliseconds(20);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("battle-sim --terminal under " + type + " failed (status " + std::to_string(status) + ")");
  }
  OnTerminal result;
  result.bytes = bytes;
  if (!strace_log.empty()) result.writes = WritesToTerminal(strace_log);
  return result;
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

std::string WithNumber(const std::string& capability, int number) {
  if (capability.empty()) return "";
  return tiparm(capability.c_str(), number);
}

// The plain diff encoder's bytes for the frames on the terminal type.
std::size_t PlainDiffBytes(const std::vector<Frame>& frames, const std::string& type) {
  int error = 0;
  if (setupterm(type.c_str(), STDOUT_FILENO, &error) != OK) Fail("unknown terminal type " + type);
  const int colours = tigetnum("colors");
  const battle::ColorDepth depth = battle::ColorDepthOf(colours >= 8, colours);
  const std::string cup = Capability("cup");
  const std::string setaf_code = Capability("setaf");
  const std::string setab_code = Capability("setab");
  const std::string bold_code = Capability("bold");
  const std::string plain = Capability("sgr0");
  const std::string background =
      WithNumber(setab_code, battle::TerminalColorOf(0, depth).background);

  std::size_t bytes = background.size() + Capability("clear").size();
  Frame shown;
  shown.text.fill(std::string(kColumns, ' '));
  shown.colours.fill(std::string(kColumns, '.'));
  int cursor_row = -1;
  int cursor_column = -1;
  std::optional<battle::TerminalColor> pen;
  for (const Frame& frame : frames) {
    for (int row = 0; row < kRows; ++row) {
      const auto r = static_cast<std::size_t>(row);
      for (int column = 0; column < kColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        const char character = frame.text[r][c];
        const char colour = frame.colours[r][c];
        const bool blank = character == ' ';
        if (character == shown.text[r][c] && (blank || colour == shown.colours[r][c])) {
          continue;
        }
        if (row != cursor_row || column != cursor_column) {
          bytes += std::string(tiparm(cup.c_str(), row, column)).size();
        }
        if (!blank) {
          const int attribute = std::stoi(std::string(1, colour), nullptr, 16);
          const battle::TerminalColor wanted = battle::TerminalColorOf(attribute, depth);
          const bool same_colour = pen && pen->foreground == wanted.foreground;
          if (!pen || pen->bold != wanted.bold || !same_colour) {
            if (pen && pen->bold && !wanted.bold) {
              // Only sgr0 ends bold, and it ends the colours too.
              bytes += plain.size() + background.size();
              pen.reset();
            }
            if (wanted.bold && !(pen && pen->bold)) bytes += bold_code.size();
            if (!(pen && pen->foreground == wanted.foreground)) {
              bytes += WithNumber(setaf_code, wanted.foreground).size();
            }
            pen = wanted;
          }
        }
        bytes += 1;
        shown.text[r][c] = character;
        shown.colours[r][c] = colour;
        cursor_row = row;
        cursor_column = column + 1;
        // Past the last column the cursor waits to wrap: not a place to count on.
        if (cursor_column == kColumns) cursor_row = -1;
      }
    }
  }
  del_curterm(cur_term);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Fail("usage: terminal_bytes BATTLE-SIM [--seed S] [--max-ratio R] [--writes] [TERM...]");
  }
  const std::string sim = argv[1];
  std::string seed = "3";
  double max_ratio = 0;
  bool count_writes = false;
  std::vector<std::string> types;
  for (int index = 2; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--seed" && index + 1 < argc) {
      seed = argv[++index];
    } else if (argument == "--writes") {
      count_writes = true;
    } else if (argument == "--max-ratio" && index + 1 < argc) {
      max_ratio = std::strtod(argv[++index], nullptr);
    } else {
      types.push_back(argument);
    }
  }
  if (types.empty()) types = {"xterm-256color", "tmux-256color", "vt100"};

  const std::vector<Frame> frames = TracedFrames(sim, seed);
  std::printf("seed %s: %zu frames\n", seed.c_str(), frames.size());
  std::string strace_log;
  if (count_writes) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "/tmp/terminal_bytes.XXXXXX");
    const int log = mkstemp(name.data());
    if (log < 0) Fail("cannot make a file for strace's log");
    close(log);
    strace_log = name.data();
  }
  std::printf("%-16s %12s %12s %10s %10s %7s %12s\n", "TERM", "game bytes", "plain diff",
              "game/frame", "plain/frm", "ratio", "writes/frame");
  bool within = true;
  for (const std::string& type : types) {
    const OnTerminal played = PlayOnTerminal(sim, seed, type, strace_log);
    const std::size_t game = played.bytes;
    const std::size_t baseline = PlainDiffBytes(frames, type);
    const double ratio = static_cast<double>(game) / static_cast<double>(baseline);
    const auto per_frame = [&frames](std::size_t total) {
      return static_cast<double>(total) / static_cast<double>(frames.size());
    };
    std::printf("%-16s %12zu %12zu %10.1f %10.1f %7.3f", type.c_str(), game, baseline,
                per_frame(game), per_frame(baseline), ratio);
    if (count_writes) {
      // Besides one a frame: the start-up (alternate screen, cursor hidden),
      // the blank screen the game opens with, and the ending (cursor shown,
      // then curses' endwin).
      std::printf(" %12.3f (%zu)", per_frame(played.writes), played.writes);
      if (max_ratio > 0 && played.writes > frames.size() + 4) within = false;
    }
    std::printf("\n");
    if (max_ratio > 0 && ratio > max_ratio) within = false;
  }
  if (!strace_log.empty()) std::remove(strace_log.c_str());
  if (!within) {
    std::printf("over the limit: a ratio above %.2f, or more than one write a frame\n", max_ratio);
    return 1;
  }
  return 0;
}
