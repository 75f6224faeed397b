#pragma once

#include <string>
#include <vector>

namespace battle::sim::test {

// What one run of the battle-sim program left behind.
struct SimRun {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs the battle-sim program built with the tests, with these arguments.
SimRun RunBattleSim(const std::vector<std::string>& arguments);

// A fresh directory for the files of one test, removed with the object.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // Writes contents to a file of that name here and returns its path.
  std::string Write(const std::string& name, const std::string& contents) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace battle::sim::test
