#include "record/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ShownText.h"
#include "play/RandomFile.h"

namespace battle::record {
namespace {

// The signals whose default action ends the process (SIGKILL aside, which
// no handler hears), the real-time ones added when they are watched.
constexpr std::array<int, 22> kFatalSignals = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// The named temporary file being written, for the signal handler to remove:
// its folder's descriptor (so that renaming the folder does not lose it) and
// its name there.
volatile sig_atomic_t g_armed = 0;
int g_folder = -1;
std::array<char, 32> g_name{};

extern "C" void RemoveTemporaryAndDie(int signal_number) {
  if (g_armed != 0) unlinkat(g_folder, g_name.data(), 0);
  // Die of the signal, as without the handler: once the handler returns, a
  // sent signal comes again under the default action, and so does a fault.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

std::vector<int> WatchedSignals() {
  std::vector<int> signals(kFatalSignals.begin(), kFatalSignals.end());
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    signals.push_back(signal_number);
  }
  return signals;
}

void WatchSignals() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  for (const int signal_number : WatchedSignals()) {
    struct sigaction action {};
    sigaction(signal_number, nullptr, &action);
    // A signal the program was started to ignore stays ignored.
    if (action.sa_handler == SIG_IGN) continue;
    action.sa_handler = RemoveTemporaryAndDie;
    // One signal at a time: the handler's removal is not interrupted.
    sigfillset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
  }
}

// Makes the named temporary file by create and, if it was made, tells the
// handler to remove it, with every signal held back meanwhile: the handler
// never removes a file of that name that is not this one. Keeps create's
// errno.
bool CreateArmed(int folder, const std::string& name, const std::function<bool()>& create) {
  sigset_t all;
  sigfillset(&all);
  sigset_t old;
  sigprocmask(SIG_BLOCK, &all, &old);
  const bool created = create();
  const int error = errno;
  if (created && name.size() < g_name.size()) {
    g_folder = folder;
    std::memcpy(g_name.data(), name.c_str(), name.size() + 1);
    g_armed = 1;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return created;
}

// The handler has nothing to remove.
void Disarm() {
  sigset_t all;
  sigfillset(&all);
  sigset_t old;
  sigprocmask(SIG_BLOCK, &all, &old);
  g_armed = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::string Reason(int error) { return std::strerror(error); }

std::string Shown(const std::string& path) { return ShownFileName(path); }

// A short hidden name for a temporary file, whatever the length of the
// name it stands in for: ".battle-" and six letters or digits.
std::string TemporaryName() {
  static unsigned long long counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long bits = (static_cast<unsigned long long>(now.tv_nsec) << 16) ^
                            (static_cast<unsigned long long>(getpid()) << 40) ^
                            static_cast<unsigned long long>(now.tv_sec) ^ (++counter * 7919U);
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".battle-";
  for (int letter = 0; letter < 6; ++letter) {
    name += kLetters[bits % kLetters.size()];
    bits /= kLetters.size();
    bits ^= bits << 13;
  }
  return name;
}

constexpr int kNameTries = 100;

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  struct stat one {};
  struct stat other {};
  const auto look = [](const std::string& path, struct stat& info) {
    return path == "-" ? fstat(STDOUT_FILENO, &info) == 0 : stat(path.c_str(), &info) == 0;
  };
  return look(first, one) && look(second, other) && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

ssize_t OutputFile::WriteCookie(void* cookie, const char* bytes, size_t size) {
  auto* file = static_cast<OutputFile*>(cookie);
  if (file->write_error_ != 0) {
    errno = file->write_error_;
    return 0;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t got = write(file->descriptor_, bytes + written, size - written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      file->write_error_ = got < 0 ? errno : EIO;
      errno = file->write_error_;
      return 0;
    }
    written += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(size);
}

// On failure the descriptor stays the caller's to close.
bool OutputFile::StartStream(int descriptor, bool owned) {
  const cookie_io_functions_t functions{nullptr, WriteCookie, nullptr, nullptr};
  stream_ = fopencookie(this, "w", functions);
  if (stream_ == nullptr) return false;
  descriptor_ = descriptor;
  owns_descriptor_ = owned;
  // A terminal shows each line as it comes; elsewhere large writes are best.
  if (isatty(descriptor) != 0) {
    std::setvbuf(stream_, nullptr, _IOLBF, BUFSIZ);
  } else {
    std::setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
  }
  return true;
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, const OutputRequest& request,
                                             OutputProblem& problem) {
  std::unique_ptr<OutputFile> file(new OutputFile());
  const auto fail = [&problem](std::string message, bool refused) {
    problem = {std::move(message), refused};
    return nullptr;
  };
  const auto refuse_terminal = [&](const std::string& what) {
    return fail(what + ": is a terminal; a GIF is not written to one (redirect it or name a file)",
                true);
  };
  struct stat stdout_info {};
  const bool has_stdout = fstat(STDOUT_FILENO, &stdout_info) == 0;
  struct stat info {};
  struct stat link {};
  const bool exists = path != "-" && lstat(path.c_str(), &link) == 0;
  if (path != "-" && !exists && errno != ENOENT)
    return fail(Shown(path) + ": " + Reason(errno), false);
  if (exists && stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      return fail(Shown(path) + ": is a symbolic link to nothing; name the file itself", true);
    }
    return fail(Shown(path) + ": " + Reason(errno), false);
  }
  // Stdout, by "-" or by a name for it such as /dev/stdout.
  if (path == "-" || (exists && has_stdout && info.st_dev == stdout_info.st_dev &&
                      info.st_ino == stdout_info.st_ino)) {
    if (request.binary && isatty(STDOUT_FILENO) != 0) return refuse_terminal("stdout");
    if (!file->StartStream(STDOUT_FILENO, false)) return fail("stdout: " + Reason(errno), false);
    return file;
  }
  if (!exists) {
    if (!file->OpenTemporary(path, request, problem)) return nullptr;
    return file;
  }
  if (S_ISDIR(info.st_mode))
    return fail(Shown(path) + ": is a folder, not a file to record into", true);
  if (S_ISREG(info.st_mode)) {
    if (!request.overwrite)
      return fail(Shown(path) + " exists; give --overwrite to replace it", true);
    // Through links, the file itself is replaced.
    std::array<char, PATH_MAX> target{};
    if (realpath(path.c_str(), target.data()) == nullptr) {
      return fail(Shown(path) + ": " + Reason(errno), false);
    }
    if (!file->OpenTemporary(target.data(), request, problem)) return nullptr;
    // The replacement keeps the owner where allowed (the group, at least, if
    // the user is in it), then the mode, set-id bits and all.
    if (fchown(file->descriptor_, info.st_uid, info.st_gid) != 0) {
      [[maybe_unused]] const int ignored =
          fchown(file->descriptor_, static_cast<uid_t>(-1), info.st_gid);
    }
    fchmod(file->descriptor_, info.st_mode & 07777);
    return file;
  }
  int descriptor = -1;
  if (S_ISFIFO(info.st_mode)) {
    // Opening a FIFO nobody reads would wait for a reader for ever.
    descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENXIO) {
      return fail(Shown(path) + ": a FIFO that nobody reads", false);
    }
    if (descriptor >= 0) {
      const int flags = fcntl(descriptor, F_GETFL);
      if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(descriptor);
        return fail(Shown(path) + ": " + Reason(error), false);
      }
    }
  } else if (S_ISCHR(info.st_mode)) {
    descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } else {
    return fail(Shown(path) + ": is not a regular file, a FIFO or a character device", true);
  }
  if (descriptor < 0) return fail(Shown(path) + ": " + Reason(errno), false);
  if (request.binary && isatty(descriptor) != 0) {
    close(descriptor);
    return refuse_terminal(Shown(path));
  }
  if (!file->StartStream(descriptor, true)) {
    const int error = errno;
    close(descriptor);
    return fail(Shown(path) + ": " + Reason(error), false);
  }
  return file;
}

bool OutputFile::OpenTemporary(const std::string& target, const OutputRequest& request,
                               OutputProblem& problem) {
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target.substr(0, slash);
  name_ = slash == std::string::npos ? target : target.substr(slash + 1);
  kind_ = request.overwrite ? Kind::kReplace : Kind::kNew;
  may_replace_ = request.overwrite;
  const auto fail = [&](int error) {
    problem = {Shown(target) + ": cannot create a file beside it: " + Reason(error), false};
    return false;
  };
  folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return fail(errno);
  WatchSignals();
  // An unnamed file, linked into place once complete: nothing is left of it
  // however the program ends. Linking it needs /proc.
  int descriptor = openat(folder_, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (descriptor >= 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    std::array<char, 16> ignored{};
    if (readlink(self.c_str(), ignored.data(), ignored.size()) < 0) {
      close(descriptor);
      descriptor = -1;
    }
  }
  unnamed_ = descriptor >= 0;
  for (int tries = 0; descriptor < 0 && tries < kNameTries; ++tries) {
    const std::string name = TemporaryName();
    if (CreateArmed(folder_, name, [&] {
          descriptor = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
          return descriptor >= 0;
        })) {
      temporary_ = name;
    } else if (errno != EEXIST) {
      return fail(errno);
    }
  }
  if (descriptor < 0) return fail(EEXIST);
  if (!StartStream(descriptor, true)) {
    const int error = errno;
    close(descriptor);
    return fail(error);
  }
  return true;
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (owns_descriptor_ && descriptor_ >= 0) close(descriptor_);
  if (!temporary_.empty()) {
    unlinkat(folder_, temporary_.c_str(), 0);
    Disarm();
  }
  if (folder_ >= 0) close(folder_);
}

// Gives the complete temporary file its name.
bool OutputFile::Name(std::string& error) {
  const auto fail = [&error](const std::string& what) {
    error = what + ": " + Reason(errno);
    return false;
  };
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    if (!may_replace_) {
      // Linking never replaces: a file that appeared meanwhile is kept.
      if (linkat(AT_FDCWD, self.c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
      }
      if (errno == EEXIST) {
        error = "appeared while recording; give --overwrite to replace it";
        return false;
      }
      return fail("cannot give the recording its name");
    }
    // A name of its own first, for the rename that replaces the old file.
    for (int tries = 0; temporary_.empty() && tries < kNameTries; ++tries) {
      const std::string name = TemporaryName();
      if (CreateArmed(folder_, name, [&] {
            return linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
          })) {
        temporary_ = name;
      } else if (errno != EEXIST) {
        return fail("cannot give the recording its name");
      }
    }
    if (temporary_.empty()) {
      errno = EEXIST;
      return fail("cannot give the recording its name");
    }
  }
  if (may_replace_) {
    if (renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
      return fail("cannot give the recording its name");
    }
  } else if (renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), RENAME_NOREPLACE) !=
             0) {
    if (errno == EEXIST) {
      error = "appeared while recording; give --overwrite to replace it";
      return false;
    }
    // A file system that cannot refuse to replace.
    if (errno != EINVAL || renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
      return fail("cannot give the recording its name");
    }
  }
  temporary_.clear();
  Disarm();
  return true;
}

std::string OutputFile::WriteProblem() const {
  return "cannot write: " + Reason(write_error_ != 0 ? write_error_ : EIO);
}

bool OutputFile::Commit(std::string& error) {
  const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!flushed || write_error_ != 0) {
    error = WriteProblem();
    return false;
  }
  if (kind_ == Kind::kStraight) {
    if (owns_descriptor_ && close(descriptor_) != 0) {
      descriptor_ = -1;
      error = "cannot write: " + Reason(errno);
      return false;
    }
    descriptor_ = -1;
    return true;
  }
  if (fsync(descriptor_) != 0) {
    error = "cannot write: " + Reason(errno);
    return false;
  }
  const bool named = Name(error);
  const int closed = close(descriptor_);
  descriptor_ = -1;
  if (named && closed != 0) {
    error = "cannot write: " + Reason(errno);
    return false;
  }
  return named;
}

}  // namespace battle::record
