#include "record/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace battle::record {
namespace {

// The temporary file being written, for the signal handler to remove.
std::array<char, 4096> g_temporary{};

extern "C" void RemoveTemporaryAndDie(int signal_number) {
  if (g_temporary[0] != '\0') unlink(g_temporary.data());
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void WatchSignals(const std::string& temporary) {
  if (temporary.size() >= g_temporary.size()) return;
  std::memcpy(g_temporary.data(), temporary.c_str(), temporary.size() + 1);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    sigaction(signal_number, nullptr, &action);
    // A signal the program was started to ignore stays ignored.
    if (action.sa_handler == SIG_IGN) continue;
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
  }
}

void ForgetTemporary() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal_number);
  sigset_t old;
  sigprocmask(SIG_BLOCK, &signals, &old);
  g_temporary[0] = '\0';
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string& error) {
  std::unique_ptr<OutputFile> file(new OutputFile());
  if (path == "-") {
    file->stream_ = stdout;
    return file;
  }
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // mkstemp fills in the X's.
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    error = "cannot create a file beside it: " + Reason();
    return nullptr;
  }
  file->temporary_ = std::move(temporary);
  file->path_ = path;
  WatchSignals(file->temporary_);
  // The permissions a new file would get, not mkstemp's private ones.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  file->stream_ = fdopen(descriptor, "wb");
  if (file->stream_ == nullptr) {
    error = Reason();
    close(descriptor);
    return nullptr;
  }
  return file;
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    ForgetTemporary();
  }
}

bool OutputFile::Commit(std::string& error) {
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  if (stream_ == stdout) {
    if (!written) error = "cannot write to stdout";
    return written;
  }
  const int errno_after_writing = errno;
  const int descriptor = fileno(stream_);
  const bool synced = written && fsync(descriptor) == 0;
  const int errno_after_sync = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !synced || !closed) {
    errno = !written ? errno_after_writing : !synced ? errno_after_sync : errno;
    error = "cannot write: " + Reason();
    return false;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot give the recording its name: " + Reason();
    return false;
  }
  temporary_.clear();
  ForgetTemporary();
  return true;
}

}  // namespace battle::record
