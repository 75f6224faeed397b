#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace battle::record {

// Where a recording goes: stdout for "-", else a temporary file beside the
// named one that takes its name only once it is complete, so that a failed
// or interrupted recording never leaves a partial file under that name.
class OutputFile {
 public:
  // nullptr, with the reason in error, when the file cannot be created.
  static std::unique_ptr<OutputFile> Open(const std::string& path, std::string& error);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();

  std::FILE* Stream() const { return stream_; }
  // Flushes and closes the output, then gives the file its name. False, with
  // the reason in error, when any write failed.
  bool Commit(std::string& error);

 private:
  OutputFile() = default;

  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

}  // namespace battle::record
