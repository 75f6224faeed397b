#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace battle::record {

// What the command line asks of the output.
struct OutputRequest {
  // An existing regular file may be replaced.
  bool overwrite = false;
  // The recording is binary (a GIF): no terminal gets it.
  bool binary = false;
};

// Why the output could not be opened: the whole message, without the
// program's name, and whether it is a refusal of what was asked (status 2)
// rather than a failure of the system (status 1).
struct OutputProblem {
  std::string message;
  bool refused = false;
};

// Where a recording goes.
//
// A missing or regular file is written into a temporary file in its folder
// that takes its name only once it is complete, so that a failed or
// interrupted recording never leaves a partial file under that name: an
// unnamed one where the file system allows (nothing is left even after
// SIGKILL), else a short hidden name that a fatal signal removes. An
// existing regular file is replaced only when asked; through a symbolic
// link, the file it points to is replaced, keeping its mode (and owner where
// allowed).
//
// Stdout ("-", or a name for it), a FIFO and a character device (/dev/null,
// a terminal) are written straight into.
class OutputFile {
 public:
  // nullptr, with the problem, when the output cannot be opened.
  static std::unique_ptr<OutputFile> Open(const std::string& path, const OutputRequest& request,
                                          OutputProblem& problem);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();

  std::FILE* Stream() const { return stream_; }
  // A write has failed; every later write fails at once.
  bool Failed() const { return write_error_ != 0; }
  // Why the first failed write failed: "cannot write: No space left on device".
  std::string WriteProblem() const;
  // Flushes and closes the output, then gives the file its name. False, with
  // the reason in error, when any write failed.
  bool Commit(std::string& error);

 private:
  enum class Kind { kStraight, kNew, kReplace };

  OutputFile() = default;
  bool OpenTemporary(const std::string& target, const OutputRequest& request,
                     OutputProblem& problem);
  bool StartStream(int descriptor, bool owned);
  bool Name(std::string& error);
  static ssize_t WriteCookie(void* cookie, const char* bytes, size_t size);

  Kind kind_ = Kind::kStraight;
  int descriptor_ = -1;
  bool owns_descriptor_ = false;
  std::FILE* stream_ = nullptr;
  int write_error_ = 0;
  // For a temporary file: the folder, the name to take in it, and the
  // temporary's own name (empty while it has none).
  int folder_ = -1;
  std::string name_;
  std::string temporary_;
  bool unnamed_ = false;
  bool may_replace_ = false;
};

// Whether the two names lead to the same file (device and inode, through
// symbolic links); "-" stands for stdout.
bool SameFile(const std::string& first, const std::string& second);

}  // namespace battle::record
